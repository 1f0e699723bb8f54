#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

#include "platform/report/ReportTemplate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace erp::report {

class DesignCanvas;

// The small report designer: bands (add, delete, height, dataset), objects
// (add text, line, frame, picture; delete; move and resize with the mouse or
// by numbers; text, field, font, alignment, borders, format), page set-up, and
// saving the template file.
class ReportDesigner : public QDialog {
    Q_OBJECT
  public:
    ReportDesigner(ReportTemplate reportTemplate, QString path, QWidget* parent = nullptr);

    // The fields offered by the field list: dataset name -> field names.
    void setFieldList(const QHash<QString, QStringList>& fields);

    const ReportTemplate& reportTemplate() const { return t_; }
    const QString& path() const { return path_; }
    bool modified() const { return modified_; }

    // The current band (index into the template's bands, -1 none) and object (-1 none).
    int currentBand() const { return band_; }
    int currentObject() const { return object_; }
    void select(int band, int object = -1);

    void addBand(BandType type);
    void deleteBand();
    void addObject(ObjectKind kind);
    void deleteObject();
    // Moves or resizes the current object (mm); the canvas's mouse drags end here.
    void setObjectGeometry(double x, double y, double w, double h);

    // Writes the file; reports a failure to the user and returns false.
    bool save();

    void reject() override;

  private:
    friend class DesignCanvas;
    ReportObject* currentObjectPtr();
    void changed();
    void rebuildTree();
    void loadProperties();
    void applyProperties();
    bool confirmClose();
    void choosePicture();

    ReportTemplate t_;
    QString path_;
    bool modified_ = false;
    bool loading_ = false;
    int band_ = -1;
    int object_ = -1;

    QTreeWidget* tree_ = nullptr;
    DesignCanvas* canvas_ = nullptr;
    QComboBox* bandType_ = nullptr;
    QDoubleSpinBox* bandHeight_ = nullptr;
    QComboBox* bandDataset_ = nullptr;
    QDoubleSpinBox* x_ = nullptr;
    QDoubleSpinBox* y_ = nullptr;
    QDoubleSpinBox* w_ = nullptr;
    QDoubleSpinBox* h_ = nullptr;
    QLineEdit* text_ = nullptr;
    QComboBox* field_ = nullptr;
    QLineEdit* fontFamily_ = nullptr;
    QDoubleSpinBox* fontSize_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* align_ = nullptr;
    QLineEdit* borders_ = nullptr;
    QLineEdit* format_ = nullptr;
    QDoubleSpinBox* pageSize_[6] = {};
    QWidget* objectBox_ = nullptr;
    QWidget* bandBox_ = nullptr;
};

// The drawing of the template in the designer: bands one below the other with
// their captions, objects as boxes. Click selects; dragging an object moves it,
// dragging its lower right corner resizes it.
class DesignCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit DesignCanvas(ReportDesigner* designer);
    static constexpr double kPixelsPerMm = 96.0 / 25.4;
    static constexpr int kCaptionHeight = 16;

    // Top of a band's drawing area (below its caption), in pixels.
    int bandTop(int band) const;
    QSize sizeHint() const override;
    void relayout();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    QRectF objectRect(int band, const ReportObject& o) const;

    ReportDesigner* d_;
    enum class Drag { None, Move, Resize } drag_ = Drag::None;
    QPointF dragStart_;
    double startX_ = 0, startY_ = 0, startW_ = 0, startH_ = 0;
};

// Opens the designer on a template file and waits until it closes (through the
// dialog facade). A missing or corrupt file is reported and nothing opens.
// Returns true when the file was changed by a save.
bool designReport(const QString& path, const QHash<QString, QStringList>& fields,
                  QWidget* parent = nullptr);

}  // namespace erp::report
