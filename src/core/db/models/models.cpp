#include "core/db/models/models.h"

#include "core/db/base.h"

void register_models(Registry&)
{
}
