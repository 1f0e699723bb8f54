#pragma once

// What the bill-structure store does with windows: grid columns built from its sections, a
// grid's layout saved back into the structure, and its three small dialogs - the quantity
// dialog "请输入数量", the new-part dialog "新件" and the part-name picker "请选择品种".

#include <QString>
#include <memory>

#include "zdlib/core/uZdRctStr.h"
#include "zdlib/udlgBase.h"

class QLabel;
class TZdButton;
class TZdCustomDataGrid;
class TZdDBGrid;
class TZdDBVGrid;
class tZdDBLabelEdit;

namespace erp::db {
class Field;
class SqlQuery;
}  // namespace erp::db

// Gives the store's messages to the library box and its unknown part codes to the part-name
// picker (once per process; the library's forms call it).
void InstallZdRctStrServices();
// A store of a library form: the data module's connections and the part-name picker.
void BindZdRctStr(erp::zdlib::TZdRctStr& store);

// Replaces the grid's columns by one per section (of `other` when given) that the grid's data
// set has and the rights allow; visible sections get a column with caption, read-only state,
// width and edit button from the section. A section whose field is missing is reported by name
// and skipped.
void BuildGridColumns(TZdCustomDataGrid* grid, erp::zdlib::TZdRctStr* store,
                      erp::zdlib::TZdRctStr* other = nullptr);

// Moves each column's section to the column's position and takes the column's width; with
// `ask`, a hidden column asks whether its section stops being shown. Saves the structure under
// the code when any column had a section; true when it saved.
bool SaveGridLayoutToStructure(TZdCustomDataGrid* grid, erp::zdlib::TZdRctStr* store,
                               const QString& code, bool ask);

// The quantity dialog for the grid's current line (only when its selected field is ItemCode).
class TFrmAddItemRct : public TFrmDlgBase {
    Q_OBJECT
  public:
    explicit TFrmAddItemRct(TZdCustomDataGrid* grid, QWidget* parent = nullptr);

    TZdButton* BtnSave;
    // The labelled edits by field name, in their order on the form.
    QList<tZdDBLabelEdit*> Edits() const { return m_edits; }
    // Whether the grid's selected field is ItemCode (otherwise the dialog closes at once).
    bool Usable() const { return m_usable; }
    void Save();

  protected:
    void FormKeyDown(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    TZdCustomDataGrid* m_grid;
    QList<tZdDBLabelEdit*> m_edits;
    bool m_usable = false;
    bool m_saved = false;
};
void ShowAddItemDialog(TZdCustomDataGrid* grid);

// The new-part dialog over the store of the structure "EMaterial".
class TFrmNewMaterial : public TFrmDlgBase {
    Q_OBJECT
  public:
    explicit TFrmNewMaterial(QWidget* parent = nullptr);
    ~TFrmNewMaterial() override;

    TZdButton* BtnAdd;
    TZdButton* BtnSave;
    TZdDBVGrid* DBVBase;
    TZdDBVGrid* Base2;
    TZdDBVGrid* dbvPlus;
    erp::zdlib::TZdRctStr TblMaterial;

    // Opens the store and fills it for the item code or from the opener's field.
    bool Prepare(erp::db::Field* field, const QString& itemCode, const QString& itemName);
    // Saves the part; true when it was saved (errors are shown and the dialog stays).
    bool Save();

  protected:
    void FormKeyDown(QKeyEvent* e) override;

  private:
    TZdDBVGrid* GridNamed(const QString& name) const;
    erp::db::DataSource* m_source;
    erp::db::Field* m_field = nullptr;
};
void ShowNewMaterialDialog(erp::db::Field* field, const QString& itemCode, const QString& itemName);

// The part-name picker: rows of tMaterial whose name contains the text.
class TFrmSelectItemName : public TFrmDlgBase {
    Q_OBJECT
  public:
    // Takes the rows over.
    TFrmSelectItemName(erp::db::SqlQuery* rows, QWidget* parent = nullptr);
    ~TFrmSelectItemName() override;
    TZdDBGrid* dbgrid;
    QString Chosen;
    void Choose();

  protected:
    void FormKeyDown(QKeyEvent* e) override;

  private:
    std::unique_ptr<erp::db::SqlQuery> m_rows;
    std::unique_ptr<erp::db::DataSource> m_source;
};
void LookupItemName(const QString& name, const QString& model, erp::db::Field* field);
