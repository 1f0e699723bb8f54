#pragma once

// Member points: what a gift takes from a member and gives back, and a grade
// upgrade that spends points. Every change names one existing member by its
// trimmed number and must change exactly that row.

#include <QString>
#include <optional>
#include <stdexcept>

#include "frame/core/SaveKeys.h"

namespace erp::db {
class Connection;
}

namespace erp::master {

// A member number that names no member.
struct MemberNotFound : std::runtime_error {
    explicit MemberNotFound(const QString& number)
        : std::runtime_error("no member " + number.toStdString()) {}
};

struct MemberGrade {
    bool found = false;
    double saleZhe = 0;  // the grade's sales discount
    double addVal = 0;   // the grade's points value
};

bool MemberExists(db::Connection& conn, const QString& number);

// A member's row as the gift and upgrade dialogs show it, texts trimmed.
struct MemberCard {
    QString id;
    QString name;
    QString grade;
    QString unit;
    QString tel;
    double addVal = 0;   // the points
    double saleZhe = 0;  // the sales discount
};

// The member numbered `number` (trimmed); nullopt when there is none.
std::optional<MemberCard> ReadMember(db::Connection& conn, const QString& number);
MemberGrade ReadMemberGrade(db::Connection& conn, const QString& grade);

// Inside the caller's transaction: `oldDeduction` goes back to `oldMember`
// (skipped when it is empty) and `newDeduction` is taken from `newMember`.
// Throws MemberNotFound when either names no member.
void MoveGiftPoints(db::Connection& conn, const QString& oldMember, double oldDeduction,
                    const QString& newMember, double newDeduction);

// Inside the caller's transaction: a deleted gift's deduction goes back to its
// member; nothing when the member is gone.
void ReturnGiftPoints(db::Connection& conn, const QString& member, double deduction);

// The kind an upgrade's save key is claimed as: the member it upgraded, by
// its number.
SavedKind MemberUpgradeKind();

// One transaction: the member's points fall by `deduction` (a negative one
// raises them), and its grade and discount become the new ones. Throws
// MemberNotFound when the number names no member. Under a save key (`key`,
// of MemberUpgradeKind) the upgrade is done at most once: when an earlier
// upgrade under it was stored (its commit's answer lost), nothing changes
// and false is returned. A commit whose outcome could not be learnt is
// raised as RunKeyedSave raises it.
bool UpgradeMember(db::Connection& conn, const QString& number, const QString& grade,
                   double saleZhe, double deduction, const QString& key = {});

}  // namespace erp::master
