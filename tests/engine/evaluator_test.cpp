// SPDX-License-Identifier: MIT
#include "engine/evaluator.h"

#include <gtest/gtest.h>
