// SPDX-License-Identifier: MIT
#include "engine/line_calc.h"

#include <gtest/gtest.h>
