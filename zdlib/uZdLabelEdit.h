#pragma once

// Data controls with a caption label that travels with them: the label sits touching the
// control's left edge, follows its parent, visibility and enabled state, and is coloured by the
// library look (its green means "the library's label colour").

#include <QLabel>
#include <QPointer>
#include <functional>

#include "zdlib/uZdComboBoxs.h"
#include "zdlib/uZdDBCtrls.h"

// The label of a labelled control: created with the control, owned by it (deleted with it),
// placed in the control's parent.
class TZdBoundLabel : public QObject {
    Q_OBJECT
  public:
    // `alignOf` tells the control's Align.
    TZdBoundLabel(QWidget* control, std::function<TZdAlign()> alignOf);
    ~TZdBoundLabel() override;

    QLabel* Label() const { return m_label; }
    QString Caption() const;
    void SetCaption(const QString& caption);
    QColor Color() const;
    void SetColor(const QColor& colour);
    // The label's Align: the control's, alLeft for alClient (taken whenever it is placed).
    TZdAlign Align() const { return m_align; }
    // Takes the control's Align and places the label touching the control's left edge,
    // 2 pixels lower, as high as the control.
    void Place();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QWidget* m_control;
    std::function<TZdAlign()> m_alignOf;
    QPointer<QLabel> m_label;
    TZdAlign m_align = alNone;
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
    TZdAlign LabelAlign() const { return m_label->Align(); }
    // The edit's Align: alClient when it fills its parent, else alNone.
    void SetAlignClient(bool value) override;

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
    TZdAlign LabelAlign() const { return m_label->Align(); }
    void SetAlign(TZdAlign align) override;

  private:
    TZdBoundLabel* m_label;
};
