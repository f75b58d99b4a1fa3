// wiring.h - the last step of every scene builder: are the fields the game needs set?
//
// A builder lists the fields of each component it lays out, each name written once (WIRED
// makes the check's name from the field itself); one left empty (a handle, a clip or
// material, a list or a sprite name) fails an engine check that names it:
//     CheckWiring("UIManager", {WIRED(ui, startScreen), WIRED(ui, levelText)});
//     src/content/wiring.cpp:23: check failed: UIManager.startScreen is not wired
// In tests that is an abort with the message, so a builder that forgets a field fails every
// test of its scene instead of a game that silently does nothing; in release it is one
// report line per field, and the game goes on as far as it can.
#pragma once

#include <initializer_list>
#include <string_view>

namespace content {

struct Wired {
    template <class Field>
    Wired(const char* field, const Field& value) : name(field), set(IsSet(value)) {}
    const char* name;
    bool set;

  private:
    template <class Field>
    static bool IsSet(const Field& value) {
        if constexpr (requires { value.empty(); })
            return !value.empty();  // names and lists
        else
            return static_cast<bool>(value);  // handles and shared resources
    }
};

void CheckWiring(std::string_view component, std::initializer_list<Wired> fields);

}  // namespace content

// The field `field` of `object`, named as it is spelled.
#define WIRED(object, field) ::content::Wired(#field, (object).field)

namespace content {}  // namespace content
