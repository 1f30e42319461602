// SPDX-License-Identifier: MIT
#include "engine/tables.h"

#include <gtest/gtest.h>
