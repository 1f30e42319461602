// SPDX-License-Identifier: MIT
// The built-in functions: 31 names of one argument and 5 of two.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/values.h"

namespace tallybook {

// True and result set when name (any letter case) is a built-in for highIndex + 1 arguments.
// A failure inside a matched function leaves as its EEngineError.
bool CallBuiltin(std::string_view name, const std::vector<Variant>& args, int highIndex,
                 Variant& result);
bool CallBuiltin1(std::string_view name, const Variant& arg, Variant& result);
// Converts both arguments to 64-bit integers before it looks at the name.
bool CallBuiltin2(std::string_view name, const Variant& first, const Variant& second,
                  Variant& result);

std::int64_t Gcd(std::int64_t p, std::int64_t q);
std::int64_t Lcm(std::int64_t p, std::int64_t q);

// Every built-in name in capitals, sorted and each once, taken from the table of built-ins: the
// keywords the editor highlights.
extern const std::span<const std::string_view> kBuiltinKeywords;

}  // namespace tallybook
