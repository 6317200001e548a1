#pragma once
// The second name of the stand-alone invoice template: the same function.
#include "core/printing/templates/teste.h"
