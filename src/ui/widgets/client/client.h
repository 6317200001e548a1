#pragma once
// The customer dialogs package: the customer window and the customer form.
// The debt payment dialog joins this list when it lands.
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/client/client_form_dialog.h"
