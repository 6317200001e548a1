#pragma once
// Call logging: wraps a callable so that each call is logged at DEBUG
// ("Appel de <name>") on the logger of `module` before it runs. Exceptions
// pass through untouched.
#include "core/services/logger_service.h"

#include <QString>

#include <utility>

template <class F>
auto log_call(QString module, QString name, F func)
{
    return [module = std::move(module), name = std::move(name), func = std::move(func)](auto&&... args) -> decltype(auto) {
        get_logger(module)->debug("Appel de {}", to_log(name));
        return func(std::forward<decltype(args)>(args)...);
    };
}
