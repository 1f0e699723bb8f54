#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

#include "platform/db/DbError.h"

namespace erp::db {

class DataSet;

// Field types. Value slots are QVariants: null (an invalid QVariant or a null
// one), qint64 for the integer kinds, double for Float/Currency/BCD, bool,
// QDate, QTime, QDateTime, QString for the text kinds, QByteArray for the byte
// and blob kinds.
enum class FieldType {
    Unknown,
    String,
    SmallInt,
    Integer,
    Word,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Bytes,
    VarBytes,
    AutoInc,
    Blob,
    Memo,
    Graphic,
    FmtMemo,
    ParadoxOle,
    DBaseOle,
    TypedBinary,
    Cursor,
    FixedChar,
    WideString,
    LargeInt,
    ADT,
    Array,
};

QString fieldTypeName(FieldType type);  // "String", "Integer", ... as spelled above
// A number as a numeric display format shows it ("0.00", "#,##0.00;-#,##0.00", ...);
// an empty format gives the plain number.
QString formatNumber(double value, const QString& format);

bool isTextType(FieldType t);     // String, FixedChar, WideString, Memo, FmtMemo
bool isIntegerType(FieldType t);  // SmallInt, Integer, Word, AutoInc, LargeInt
bool isFloatType(FieldType t);    // Float, Currency, BCD
bool isBlobType(
    FieldType t);  // VarBytes, Blob, Memo, Graphic, FmtMemo, ParadoxOle, DBaseOle, TypedBinary

enum class FieldKind { Data, Calculated, Lookup, InternalCalc };
enum class Alignment { Left, Right, Center };

// String sizes count characters, as a VARCHAR(n) column does: a character
// beyond the basic plane is one. A field never cuts a longer text: the save
// refuses it, naming the field (frame/core/TextLengths.h).
int textLength(const QString& text);
// The bytes of a text in the Chinese code page (GBK; a character it has not
// counts as its GB18030 bytes), as the columns sized in bytes count them.
int codePageLength(const QString& text);

// A number as a field of display format `format` shows it ("0.00",
// "#,##0.00", ...; empty: as it is).
QString formatNumber(double value, const QString& format);

// The error of the dataset layer (misuse, validation, state errors).
class DataSetError : public DbError {
  public:
    explicit DataSetError(const QString& message) : DbError(Kind::Usage, message) {}
};

// One field definition: the structure of a stored column.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // String: characters; Bytes: bytes; Array: elements; 0 = unbounded
    bool required = false;
    int precision = 0;
    // An ADT's fields, an Array's element (a store that holds them lays them
    // out as fields of their own), and for such a laid-out field the name of
    // the ADT or Array it belongs to.
    std::vector<FieldDef> childDefs;
    QString parent;

    FieldDef& addChild(const QString& childName, FieldType childType, int childSize = 0);
};

class FieldDefs {
  public:
    FieldDef& add(const QString& name, FieldType type, int size = 0, bool required = false);
    void clear() { defs_.clear(); }
    int count() const { return int(defs_.size()); }
    bool isEmpty() const { return defs_.empty(); }
    const FieldDef& at(int i) const { return defs_.at(size_t(i)); }
    FieldDef& operator[](int i) { return defs_[size_t(i)]; }
    int indexOf(const QString& name) const;  // case-insensitive; -1 when absent
    const FieldDef* find(const QString& name) const;
    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }

  private:
    std::vector<FieldDef> defs_;
};

// A field object of a dataset. Reads and writes go to the record of the
// dataset's current state (the edit buffer while editing, the current record
// while browsing, the record under test while filtering, ...).
class Field {
  public:
    Field(DataSet* dataSet, QString name, FieldType type, FieldKind kind, int size);

    DataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    FieldKind fieldKind() const { return kind_; }
    bool isCalculated() const { return kind_ != FieldKind::Data; }
    bool isBlob() const { return isBlobType(type_); }
    // 1-based position in the FieldDefs for data fields; 0 for calculated and lookup ones.
    int fieldNo() const { return fieldNo_; }
    int index() const { return index_; }  // position in DataSet::fields()
    // Moves the field to another position among the dataset's fields (clamped); the
    // dataset's controls lay themselves out again.
    void setIndex(int value);

    // Presentation.
    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString& v) { displayLabel_ = v; }
    QString displayName() const { return displayLabel(); }
    int displayWidth() const;
    void setDisplayWidth(int v) { displayWidth_ = v; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& v) { displayFormat_ = v; }
    const QString& editFormat() const { return editFormat_; }
    void setEditFormat(const QString& v) { editFormat_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool v) { readOnly_ = v; }
    bool required() const { return required_; }
    void setRequired(bool v) { required_ = v; }
    Alignment alignment() const;
    void setAlignment(Alignment a) {
        alignment_ = a;
        alignmentSet_ = true;
    }
    int size() const { return size_; }
    void setSize(int v) { size_ = v; }
    int tag = 0;

    // Lookup fields: the value of `lookupResultField` of the record of
    // `lookupDataSet` whose `lookupKeyFields` equal this dataset's `keyFields`.
    DataSet* lookupDataSet = nullptr;
    QString keyFields;
    QString lookupKeyFields;
    QString lookupResultField;

    // Whether a character may be typed into the field's text: integer fields take digits and
    // signs, floating-point fields also the decimal point and an exponent's "e", date and time
    // fields digits and their separators; other fields and control characters anything.
    bool isValidChar(QChar c) const;

    // Values.
    QVariant value() const;
    void setValue(const QVariant& v);
    bool isNull() const;
    void clear() { setValue(QVariant()); }
    QString asString() const;
    void setAsString(const QString& v);
    qint64 asInteger() const;
    void setAsInteger(qint64 v) { setValue(QVariant(v)); }
    double asFloat() const;
    void setAsFloat(double v) { setValue(QVariant(v)); }
    double asCurrency() const { return asFloat(); }
    void setAsCurrency(double v) { setValue(QVariant(v)); }
    bool asBoolean() const;
    void setAsBoolean(bool v) { setValue(QVariant(v)); }
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& v) { setValue(QVariant(v)); }
    QDate asDate() const;
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& v) { setValue(QVariant(v)); }
    // The value when the edit began (the stored value while browsing).
    QVariant oldValue() const;
    // Text for editing and for display; both pass through OnGetText.
    QString text() const;
    void setText(const QString& v);  // through OnSetText, else AsString
    QString displayText() const;
    bool isIndexField() const;
    // Asks the controls bound to this field to take the focus.
    void focusControl();

    // Events.
    std::function<void(Field&)> OnValidate;  // throw to refuse the new value
    std::function<void(Field&)> OnChange;
    std::function<void(Field&, QString& text, bool displayText)> OnGetText;
    std::function<void(Field&, const QString& text)> OnSetText;

    // Converts a value to this field's type (null stays null). Throws
    // DataSetError for a value that does not convert.
    QVariant convert(const QVariant& v) const;
    // Formats a stored value as AsString would.
    QString formatValue(const QVariant& v) const;

  private:
    friend class DataSet;
    DataSet* dataSet_;
    QString name_;
    FieldType type_;
    FieldKind kind_;
    int size_ = 0;
    int fieldNo_ = 0;
    int index_ = -1;
    int slot_ = -1;  // data: FieldDefs index; calculated: index into the calculated values
    bool persistent_ = false;
    QString displayLabel_;
    int displayWidth_ = 0;
    QString displayFormat_;
    QString editFormat_;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    Alignment alignment_ = Alignment::Left;
    bool alignmentSet_ = false;
};

}  // namespace erp::db
