#pragma once

// The library's combo boxes: the toolkit's combo box with a flat border and frame lines, the
// hint background while focused, Enter to the next field and the numeric keypad's plus to open
// or close the list (TZdCustomComboBox); with a picture before each item (TZdComboBox); bound to
// a field of a data set (TZdDBComboBox).

#include <QComboBox>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QStyle>
#include <functional>
#include <memory>

#include "platform/db/DataSet.h"
#include "zdlib/uZdDBActions.h"
#include "zdlib/uZdGraphics.h"

// The kinds of combo box: csDropDown and csSimple have an edit part (the typed text is the
// value; this toolkit opens csSimple's list on demand too), the others choose from the list.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TZdCustomComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit TZdCustomComboBox(QWidget* parent = nullptr);

    TFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TFrameStyle style);
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor& colour);
    // Off: a flat border in the button face (or white) with frame lines on FrameStyle's sides.
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);
    TComboBoxStyle Style() const { return m_style; }
    virtual void SetStyle(TComboBoxStyle style);
    TZdAlign Align() const { return m_align; }
    // Docks the combo box in its parent (ZdAlignControl).
    virtual void SetAlign(TZdAlign align);
    // The background; a colour other than the hint background is remembered as the normal one.
    QColor Color() const;
    void SetColor(const QColor& colour);
    bool ListOpen() const { return m_listOpen; }

    void showPopup() override;
    void hidePopup() override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // The open list has the keys: the plus keys still go through ComboKeyDown.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Keys before the combo box's own handling; true when consumed.
    virtual bool ComboKeyDown(QKeyEvent* e);

  private:
    TFrameStyle m_frameStyle = 0;
    QColor m_lineColor = Qt::black;
    QColor m_normalColor;
    bool m_ctl3D = true;
    bool m_listOpen = false;
    TComboBoxStyle m_style = csDropDown;
    TZdAlign m_align = alNone;
};

class TZdComboBox : public TZdCustomComboBox {
    Q_OBJECT
  public:
    explicit TZdComboBox(QWidget* parent = nullptr);

    const QList<QIcon>& ImageList() const { return m_images; }
    void SetImageList(const QList<QIcon>& images);
    // Image index of each item as text; positions past the end read "0".
    QStringList& ImageIndexes() { return m_imageIndexes; }
    int ItemImageIndex(int item) const;
    // The height of the list's rows (0: the font's).
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    // Keeps the items in alphabetical order.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    // An item drawn by the handler instead of the picture and text; the height of a row of a
    // csOwnerDrawVariable list.
    std::function<void(TZdComboBox*, QPainter&, int index, const QRect& rect, QStyle::State)>
        OnDrawItem;
    std::function<void(TZdComboBox*, int index, int& height)> OnMeasureItem;

  protected:
    bool ComboKeyDown(QKeyEvent* e) override;
    // Sorts the items when Sorted is set, the shown text kept.
    void SortItems();

  private:
    QList<QIcon> m_images;
    QStringList m_imageIndexes;
    int m_itemHeight = 0;
    bool m_sorted = false;
};

class TZdDBComboBox : public TZdComboBox, public TZdDataLinkControl {
    Q_OBJECT
  public:
    explicit TZdDBComboBox(QWidget* parent = nullptr);
    ~TZdDBComboBox() override;

    erp::db::DataSource* DataSource() const { return m_link->dataSource(); }
    void SetDataSource(erp::db::DataSource* source);
    const QString& DataField() const { return m_link->fieldName(); }
    void SetDataField(const QString& name);
    bool LinkReadOnly() const { return m_link->readOnly(); }
    void SetLinkReadOnly(bool value) { m_link->setReadOnly(value); }
    erp::db::Field* Field() const { return m_link->field(); }
    erp::db::FieldDataLink& DataLink() { return *m_link; }
    erp::db::DataLink& ControlDataLink() override { return *m_link; }
    // A box whose data source is fixed (one of a replicated layout) refuses the simple style.
    bool DataSourceFixed = false;
    void SetStyle(TComboBoxStyle style) override;
    // Replaces the items and shows the field's value among them.
    void SetItems(const QStringList& items);
    // Whether a choice can reach the field now.
    bool CanEdit() const;

    void showPopup() override;
    void hidePopup() override;
    // The list is about to open.
    std::function<void(TZdDBComboBox*)> OnDropDown;

  protected:
    bool ComboKeyDown(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

  private:
    void DataChange();
    void EditingChange();
    void UpdateData();
    void Chosen(int index);
    void TextEdited();
    QString ComboText() const;

    std::unique_ptr<erp::db::FieldDataLink> m_link;
    bool m_showing = false;
};
