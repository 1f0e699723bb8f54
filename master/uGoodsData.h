#pragma once

// The goods list (category tree, quick find, stock guard on delete) and the
// goods edit dialog (category picker, mnemonic codes, JPEG picture).

#include <QImage>

#include "master/uMasterLists.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace erp::master {

class TFrmGoodsDataEdit : public TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmGoodsDataEdit(QWidget* parent = nullptr);

    QString PresetSortCode;
    QString PresetSortName;
    int PictureKind = 0;  // 0 none, 1 bitmap, 2 JPEG
    QByteArray PictureData;

    QLineEdit* EditSort = nullptr;  // category name; its tool tip holds the code
    QPushButton* BtSort = nullptr;
    QLineEdit* EditSupplier = nullptr;  // supplier name; its tool tip holds the code
    QPushButton* BtSupplier = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* BtLinkPicture = nullptr;
    QPushButton* BtClearPicture = nullptr;
    QPushButton* BtZoomPicture = nullptr;

    // Loads a picture file: a bitmap (.bmp) or a JPEG image (.jpg, .jpeg);
    // another file, or one its name does not describe, is refused with a
    // message and leaves the picture as it was. True when loaded.
    bool LoadPictureFile(const QString& path);
    // The picture shown (null without one).
    QImage PictureImage() const;
    void ClearPicture();
    void ShowPicture();
    // "放大图片" (also a double click on the picture): the picture viewer.
    void BtZoomPictureClick();
    void BtSortClick();
    // Picks the usual supplier through the supplier lookup.
    void BtSupplierClick();
    void SetSupplier(const QString& code, const QString& name);

    bool SaveData() override;

  protected:
    void AfterPost() override;
    void FormShow() override;
    void PrepareNewRow(bool afterSave) override;
    void CopyLastRecord() override;
    void ShowRow() override;
    void loadRowExtras();
    void showRowSortAndSupplier();

  private:
    bool pictureChanged_ = false;  // a picture linked since the row was shown
};

class TFrmGoodsData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmGoodsData(QWidget* parent = nullptr);

    QString FindFilter;
    QTreeWidget* Tvtemp = nullptr;
    QLineEdit* EditFind = nullptr;
    QPushButton* SbtFind = nullptr;
    QPushButton* BtSort = nullptr;
    QPushButton* SbtSort = nullptr;  // "选择类别"

    bool CanDelete() override;
    // The list reads its first 1000 goods; so does its print while it does.
    int PrintRowLimit() const override;
    // "查找(&F)": the condition builder over the list's table.
    void BtFindClick() override;
    void SbtFindClick();
    void TvtempClick();
    // The picked category's name becomes the find text and the quick find runs.
    void SbtSortClick();

  protected:
    void InitForm() override;
    QString ListSql() const override;
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
    QString selectedSortCode() const;
};

MasterEditConfig GoodsEditConfig();

}  // namespace erp::master
