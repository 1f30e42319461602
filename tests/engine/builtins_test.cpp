// SPDX-License-Identifier: MIT
#include "engine/builtins.h"

#include <gtest/gtest.h>
