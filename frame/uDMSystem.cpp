/*
 * Keeps the single system data module in a function-local static that the free functions create,
 * hand out, swap and destroy; DMSystem() dereferences it unchecked, so a module must exist before
 * it is called.
 */
#include "frame/uDMSystem.h"

#include "frame/ConSqlIni.h"
#include "frame/Paths.h"

namespace erp {

namespace {
std::unique_ptr<TDMSystem>& dmSystemInstance() {
    static std::unique_ptr<TDMSystem> instance;
    return instance;
}
}  // namespace

TDMSystem::TDMSystem(const server::ServerSettings& server, const QString& workTableFile)
    : server_(server::AccountServer::connect(server)) {
    db::ConnectionSettings s;
    s.engine = db::Engine::SQLite;
    s.database = workTableFile;
    worktables_ = db::Connection::open(s);
}

TDMSystem::~TDMSystem() = default;

TDMSystem& DMSystem() {
    return *dmSystemInstance();
}
bool HasDMSystem() {
    return dmSystemInstance() != nullptr;
}
void CreateDMSystem() {
    // The old module is destroyed before the new one opens its connections; if opening throws, no
    // module is left.
    dmSystemInstance().reset();
    dmSystemInstance() =
        std::make_unique<TDMSystem>(ServerSettingsFromRuntime(), Paths::workTableDb());
}
void SetDMSystem(std::unique_ptr<TDMSystem> module) {
    dmSystemInstance() = std::move(module);
}

}  // namespace erp
