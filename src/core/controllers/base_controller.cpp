/*
 * Constructs controllers without a Qt parent, so their lifetime rests with their creator.
 */
#include "core/controllers/base_controller.h"

BaseController::BaseController(QObject* app_) : QObject(nullptr), app(app_) {}
