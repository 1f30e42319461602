// SPDX-License-Identifier: MIT
#include "engine/values.h"

#include <gtest/gtest.h>
