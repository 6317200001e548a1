#pragma once
// The customer dialogs package: the customer window, the customer form, and
// the customer file window with the debt payment dialog.
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/client/client_form_dialog.h"
#include "ui/widgets/client/details/details.h"
