# Warnings for our own targets; third-party headers come in as system includes.
function(pelvor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PELVOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled Qt headers shared by the big libraries.
function(pelvor_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QList>
    <QtCore/QHash> <QtCore/QObject> <QtSql/QSqlQuery> <QtSql/QSqlDatabase>
    <vector> <functional> <memory> <optional> <stdexcept>)
endfunction()
