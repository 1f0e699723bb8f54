#include "platform/ui/TextLimit.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

namespace erp::ui {

namespace {

constexpr int kNoLimit = 32767;  // QLineEdit's own "no maximum"

// Keeps an edit's text within its limit. A change that makes the text longer
// loses the characters just before the cursor, which are the end of what was
// inserted: the same part a maximum length would have refused. The characters
// that went are counted until the edit reports the user's change.
class TextLengthValidator final : public QValidator {
  public:
    TextLengthValidator(int size, QString caption, QObject* parent)
        : QValidator(parent), size_(size), caption_(std::move(caption)) {}

    State validate(QString& input, int& pos) const override {
        const int excess = size_ > 0 ? db::textLength(input) - size_ : 0;
        if (excess <= 0) return Acceptable;
        int end = std::clamp(pos, 0, int(input.size()));
        int start = end;
        int removed = 0;
        while (removed < excess && start > 0) {
            --start;
            if (start > 0 && input.at(start).isLowSurrogate() &&
                input.at(start - 1).isHighSurrogate())
                --start;
            ++removed;
        }
        input.remove(start, end - start);
        pos = start;
        // What the cursor did not cover (an undo, a replaced selection) goes from the end.
        while (removed < excess && !input.isEmpty()) {
            const bool pair = input.size() > 1 && input.back().isLowSurrogate() &&
                              input.at(input.size() - 2).isHighSurrogate();
            input.chop(pair ? 2 : 1);
            ++removed;
        }
        pos = std::min(pos, int(input.size()));
        pending_ += excess;
        return Acceptable;
    }

    int size_;
    QString caption_;
    mutable int pending_ = 0;  // characters cut since the last reported change
};

TextLengthValidator* limiterOf(const QLineEdit* edit) {
    return edit ? dynamic_cast<TextLengthValidator*>(const_cast<QValidator*>(edit->validator()))
                : nullptr;
}

QString captionOf(const QLabel* label) {
    QString text = label->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) text.chop(1);
    return text.trimmed();
}

// The label that names an edit: the one it is the buddy of, else the label
// beside it in its layout (the cell to its left in a grid, its row's label in
// a form).
QString labelOf(const QLineEdit* edit, const QList<QLabel*>& labels) {
    for (const QLabel* label : labels)
        if (label->buddy() == edit) return captionOf(label);
    QWidget* parent = edit->parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    QList<QLayout*> pending{layout};
    while (!pending.isEmpty()) {
        QLayout* l = pending.takeFirst();
        if (!l) continue;
        if (auto* form = qobject_cast<QFormLayout*>(l)) {
            if (auto* label =
                    qobject_cast<QLabel*>(form->labelForField(const_cast<QLineEdit*>(edit))))
                return captionOf(label);
        } else if (auto* grid = qobject_cast<QGridLayout*>(l)) {
            const int index = grid->indexOf(edit);
            if (index >= 0) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(index, &row, &column, &rows, &columns);
                QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
                if (auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr)
                    return captionOf(label);
            }
        } else if (auto* box = qobject_cast<QBoxLayout*>(l)) {
            const int index = box->indexOf(edit);
            QLayoutItem* before = index > 0 ? box->itemAt(index - 1) : nullptr;
            if (auto* label = before ? qobject_cast<QLabel*>(before->widget()) : nullptr)
                return captionOf(label);
        }
        for (int i = 0; i < l->count(); ++i)
            if (QLayout* inner = l->itemAt(i)->layout()) pending << inner;
    }
    return {};
}

}  // namespace

QString TextCutMessage(const QString& caption, int size, int cut) {
    const QString what =
        caption.isEmpty() ? QStringLiteral("这里") : QStringLiteral("“%1”").arg(caption);
    return QStringLiteral("%1最多只能输入 %2 个字,多出的 %3 个字已去掉!")
        .arg(what)
        .arg(size)
        .arg(cut);
}

void LimitTextLength(QLineEdit* edit, int size, const QString& caption) {
    if (!edit) return;
    if (TextLengthValidator* limiter = limiterOf(edit)) {
        limiter->size_ = std::max(size, 0);
        limiter->caption_ = caption;
        return;
    }
    if (!edit->inputMask().isEmpty() || edit->validator()) {
        // The mask or the validator decides what the edit takes.
        edit->setMaxLength(size > 0 ? size : kNoLimit);
        return;
    }
    if (size <= 0 && edit->maxLength() == kNoLimit) return;
    edit->setMaxLength(kNoLimit);
    auto* limiter = new TextLengthValidator(std::max(size, 0), caption, edit);
    edit->setValidator(limiter);
    // A change the program makes is cut silently, as before; one the user
    // makes is reported once it has reached the edit.
    QObject::connect(edit, &QLineEdit::textEdited, limiter, [edit, limiter] {
        const int cut = std::exchange(limiter->pending_, 0);
        if (cut > 0)
            ShowInfo(TextCutMessage(limiter->caption_, limiter->size_, cut), edit->window());
    });
    QObject::connect(edit, &QLineEdit::textChanged, limiter, [limiter] { limiter->pending_ = 0; });
}

int TextLengthLimit(const QLineEdit* edit) {
    if (const TextLengthValidator* limiter = limiterOf(edit)) return limiter->size_;
    return edit && edit->maxLength() < kNoLimit ? edit->maxLength() : 0;
}

void LimitTextLengths(QWidget* root) {
    if (!root) return;
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        if (edit->maxLength() >= kNoLimit || !edit->inputMask().isEmpty() || edit->validator())
            continue;
        LimitTextLength(edit, edit->maxLength(), labelOf(edit, labels));
    }
}

}  // namespace erp::ui
