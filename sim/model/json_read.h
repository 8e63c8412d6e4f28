// Reading scenario fields: a whole number must fit the field it goes into, or the scenario is refused
// with a message naming the key, instead of wrapping silently.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// Converts one JSON value to T. For integer types other than bool, it refuses fractions, strings,
// booleans and any number outside T's range, with a message naming the key. Every other type goes
// to nlohmann's get, which throws its own error on a wrong type.
template <typename T>
T jsonValue(const nlohmann::json& value, const std::string& key) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        using Limits = std::numeric_limits<T>;
        const std::string range = "\"" + key + "\" must be a whole number from " +
                                  std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()) +
                                  ", not " + value.dump();
        if (!value.is_number_integer()) throw std::runtime_error(range);
        // nlohmann keeps non-negative literals as unsigned, so these need only the upper bound:
        // 70000 for a uint16_t field exceeds 65535 and throws.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(Limits::max())) throw std::runtime_error(range);
            return static_cast<T>(number);
        }
        // Positive values are compared as unsigned because, for a uint64_t field, the maximum
        // would become -1 as an int64_t. For unsigned T the minimum is 0, so every negative value
        // fails.
        const auto number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(Limits::min()) ||
            (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(Limits::max())))
            throw std::runtime_error(range);
        return static_cast<T>(number);
    } else {
        return value.get<T>();
    }
}

template <typename T>
void readField(const nlohmann::json& object, const char* key, T* field) {
    if (!object.contains(key)) return;
    *field = jsonValue<T>(object.at(key), key);
}

template <typename T>
void readField(const nlohmann::json& object, const char* key, std::vector<T>* field) {
    if (!object.contains(key)) return;
    const nlohmann::json& list = object.at(key);
    if (!list.is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list");
    // A present key replaces the whole list; an item out of range throws partway and leaves the
    // items before it in the field.
    field->clear();
    for (const nlohmann::json& item : list) field->push_back(jsonValue<T>(item, key));
}

}  // namespace sim
