// What the tests hand a program they start: the test's own environment with some variables set
// on top, and argument or environment texts as the NULL-ended array exec and spawn take.
#pragma once

#include <unistd.h> // environ

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::testing {

// The test's environment with `overrides` set on top, as NAME=VALUE texts.
inline std::vector<std::string>
mergedEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : overrides) {
        variables[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// Pointers to `texts`, which must outlive them, then NULL.
inline std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace kvadron::testing
