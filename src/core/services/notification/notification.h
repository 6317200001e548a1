#pragma once
// The notification services as one include: the shared alert checker and
// the alert record it produces.
#include "core/services/notification/alert_checker.h"
#include "core/signals/payloads.h"
