// SPDX-License-Identifier: MIT
#include "engine/text_file.h"

#include <gtest/gtest.h>
