#pragma once

// Data controls with a caption label that travels with them: the label sits touching the
// control's left edge, follows its parent, visibility and enabled state, and is coloured by the
// library look (its green means "the library's label colour").

#include <QLabel>
#include <QPointer>

#include "zdlib/uZdComboBoxs.h"
#include "zdlib/uZdDBCtrls.h"

// The label of a labelled control: created with the control, owned by it (deleted with it),
// placed in the control's parent.
class TZdBoundLabel : public QObject {
    Q_OBJECT
  public:
    explicit TZdBoundLabel(QWidget* control);
    ~TZdBoundLabel() override;

    QLabel* Label() const { return m_label; }
    QString Caption() const;
    void SetCaption(const QString& caption);
    QColor Color() const;
    void SetColor(const QColor& colour);
    // Places the label touching the control's left edge, 2 pixels lower, as high as the control.
    void Place();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QWidget* m_control;
    QPointer<QLabel> m_label;
};

class tZdDBLabelEdit : public TZdDBEDIT {
    Q_OBJECT
  public:
    explicit tZdDBLabelEdit(QWidget* parent = nullptr);

    QLabel* EditLabel() const { return m_label->Label(); }
    QString LabelCaption() const { return m_label->Caption(); }
    void SetLabelCaption(const QString& caption) { m_label->SetCaption(caption); }
    QColor LabelColor() const { return m_label->Color(); }
    void SetLabelColor(const QColor& colour) { m_label->SetColor(colour); }

  private:
    TZdBoundLabel* m_label;
};

class TZdDBLabelComboBox : public TZdDBComboBox {
    Q_OBJECT
  public:
    explicit TZdDBLabelComboBox(QWidget* parent = nullptr);

    QLabel* EditLabel() const { return m_label->Label(); }
    QString LabelCaption() const { return m_label->Caption(); }
    void SetLabelCaption(const QString& caption) { m_label->SetCaption(caption); }
    QColor LabelColor() const { return m_label->Color(); }
    void SetLabelColor(const QColor& colour) { m_label->SetColor(colour); }

  private:
    TZdBoundLabel* m_label;
};
