#include "platform/db/DbError.h"

namespace erp::db {

DbError::DbError(Kind kind, const QString& message, const QString& nativeCode, const QString& sql)
    : std::runtime_error(message.toStdString()),
      kind_(kind),
      message_(message),
      nativeCode_(nativeCode),
      sql_(sql) {}

bool DbError::retryable() const {
    return kind_ == Kind::Busy || kind_ == Kind::Deadlock || kind_ == Kind::Serialization;
}

}  // namespace erp::db
