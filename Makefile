# The two quick-start commands (see README.md). Everything else is plain CMake presets.
JOBS ?= $(shell nproc)

.PHONY: play test build bootstrap clean web node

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

# The browser build (see README, "Play in a browser"): build/web/ holds the whole page.
web: bootstrap
	@JOBS=$(JOBS) tools/web-deps
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)
	@mkdir -p build/web
	@cp web/index.html build/web-cmake/tummytrek.js build/web-cmake/tummytrek.wasm build/web-cmake/tummytrek.data build/web/

# The headless game for Node.js (build/node/tummytrek.js), for replaying recordings there.
node: bootstrap
	@JOBS=$(JOBS) tools/web-deps
	@cmake --preset node >/dev/null
	@cmake --build --preset node -j $(JOBS)

clean:
	rm -rf build
