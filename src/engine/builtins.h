// SPDX-License-Identifier: MIT
// The built-in functions: 31 names of one argument and 5 of two.
#pragma once

#include <cstddef>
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
// The arguments are converted by the function the name selects: another name takes them as
// they are, so a user function of two parameters receives them unchanged.
bool CallBuiltin2(std::string_view name, const Variant& first, const Variant& second,
                  Variant& result);
// Whether a call of name (any letter case) with arity arguments reaches a built-in: a user
// function of that name and arity could never be called.
bool IsBuiltin(std::string_view name, std::size_t arity);

using TInt128 = __int128;
using TUInt128 = unsigned __int128;

std::int64_t Gcd(std::int64_t p, std::int64_t q);
// |p q| / |Gcd(p, q)| with the sign of that gcd, exact: it can exceed 64 bits.
TInt128 Lcm(std::int64_t p, std::int64_t q);

// Every built-in name in capitals, sorted and each once, taken from the table of built-ins: the
// keywords the editor highlights.
extern const std::span<const std::string_view> kBuiltinKeywords;

}  // namespace tallybook
