#pragma once

// Dataset actions: a QAction that works on a dataset (first, prior, next, last, insert, delete,
// edit, post, cancel, refresh) and is enabled while that makes sense. Without a data source of
// its own it works on the dataset of the focused data control, which it reaches through the
// control's data link (TZdDataLinkControl): the control executes and updates the action
// through its link.

#include <QAction>
#include <QPointer>
#include <memory>

#include "platform/db/DataSet.h"

class TZdDataSetAction : public QAction {
    Q_OBJECT
  public:
    enum Kind { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit TZdDataSetAction(Kind kind, QObject* parent = nullptr);
    ~TZdDataSetAction() override;

    Kind ActionKind() const { return m_kind; }
    // The fixed target; none: the focused data control's source.
    erp::db::DataSource* DataSource() const { return m_source; }
    void SetDataSource(erp::db::DataSource* source);

    // A target is a data source with a dataset; with a fixed source only that one.
    bool HandlesTarget(const erp::db::DataSource* target) const;
    void ExecuteTarget(erp::db::DataSource* target);
    void UpdateTarget(erp::db::DataSource* target);
    // Enables the action for its target now (after a change of focus or of the dataset it
    // follows this by itself).
    void UpdateAction();

  private:
    class Watch;
    // The source the action works on now: its own, else the focused data control's.
    erp::db::DataSource* CurrentTarget() const;
    void Follow(erp::db::DataSource* target);
    void Execute();

    Kind m_kind;
    erp::db::DataSource* m_source = nullptr;
    std::unique_ptr<Watch> m_watch;
};

// A data control that answers for its data link: actions are executed and updated through it.
class TZdDataLinkControl {
  public:
    virtual ~TZdDataLinkControl() = default;
    virtual erp::db::DataLink& ControlDataLink() = 0;
    // True when the action was for the link's data source.
    bool ExecuteAction(QAction* action);
    bool UpdateAction(QAction* action);
};
