#pragma once
// The shop's services under one include.
#include "core/services/auth_service.h"
#include "core/services/logger_service.h"
#include "core/services/notification/notification.h"
#include "core/services/shopping_list_service.h"
