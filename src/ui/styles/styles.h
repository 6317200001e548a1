#pragma once
// The styles package: the stylesheet file manager.
#include "ui/styles/style_manager.h"
