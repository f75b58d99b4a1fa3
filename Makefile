# The two quick-start commands (see README.md). Everything else is plain CMake presets.
JOBS ?= $(shell nproc)

.PHONY: play test build bootstrap clean

bootstrap:
	@tools/bootstrap

build: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

# A window when a display is there, else the headless bot with a short summary.
play: build
	@tools/play

# Every test; without a display the window tests get a virtual one (see tools/test).
test: build
	@JOBS=$(JOBS) tools/test

clean:
	rm -rf build
