// SPDX-License-Identifier: MIT
#include "engine/regexp.h"

#include <gtest/gtest.h>
