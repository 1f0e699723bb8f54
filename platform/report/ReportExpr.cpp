/*
 * Parses the text of a report expression into a tree and computes its value from the fields and
 * aggregates a context supplies. Expression::parse runs a recursive descent parser that reads one
 * token ahead; evaluate then walks the finished tree, which holds no state of a run and so can
 * serve row after row. Function names are looked up in the registry while parsing, so a function
 * has to be registered before an expression that uses it is parsed. Failures take two ways: bad
 * syntax and unknown fields throw ReportError, while operators given unfit values return an Error
 * value that passes up the tree and prints as its message.
 */
#include "platform/report/ReportExpr.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"

namespace erp::report {

// =============================================================================================
// values
// =============================================================================================

ExprValue ExprValue::ofInteger(qint64 v) {
    ExprValue r;
    r.kind = Kind::Integer;
    r.integer = v;
    return r;
}

ExprValue ExprValue::ofFloat(double v) {
    ExprValue r;
    r.kind = Kind::Float;
    r.real = v;
    return r;
}

ExprValue ExprValue::ofString(QString v) {
    ExprValue r;
    r.kind = Kind::String;
    r.text = std::move(v);
    return r;
}

ExprValue ExprValue::ofBoolean(bool v) {
    ExprValue r;
    r.kind = Kind::Boolean;
    r.boolean = v;
    return r;
}

ExprValue ExprValue::ofError(QString message) {
    ExprValue r;
    r.kind = Kind::Error;
    r.text = std::move(message);
    return r;
}

// Dates and times become text in fixed year-first forms, so comparing them as text follows their
// order: '2024-02-01' is greater than '2024-01-31'. They are no numbers afterwards: adding 1 to
// 2024-01-31 joins the texts to "2024-01-311".
ExprValue ExprValue::fromVariant(const QVariant& v) {
    // An invalid or null variant gives a default value, which is also what evaluating a blank
    // expression returns.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return ofInteger(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return ofFloat(v.toDouble());
        case QMetaType::Bool:
            return ofBoolean(v.toBool());
        case QMetaType::QDate:
            return ofString(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::QDateTime:
            return ofString(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        case QMetaType::QTime:
            return ofString(v.toTime().toString(QStringLiteral("hh:mm:ss")));
        default:
            return ofString(v.toString());
    }
}

// Lenient on purpose of its callers' type checks: kinds without a number give 0 instead of
// failing. The operators below refuse text before they come here.
double ExprValue::toDouble() const {
    switch (kind) {
        case Kind::Integer:
            return double(integer);
        case Kind::Float:
            return real;
        case Kind::Boolean:
            return boolean ? 1 : 0;
        case Kind::String:
            // Text that is not wholly a number in C notation gives 0: ' 12.5 ' is 12.5, but
            // '1,234' and 'abc' are both 0.
            return text.trimmed().toDouble();
        default:
            return 0;
    }
}

namespace {

QString exprPlainNumber(double d) {
    if (d == 0) return QStringLiteral("0");
    // The limit also keeps the cast within qint64. 1200000.0 prints as "1200000"; 1e15 is past it
    // and prints as "1e+15".
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    // Fifteen significant digits drop the binary remainder of decimal fractions: 0.1 + 0.2 prints
    // "0.3" and not "0.30000000000000004".
    return QString::number(d, 'g', 15);
}

}  // namespace

// An Error gives its message, so a failed expression shows the reason in place of its value.
QString ExprValue::toText() const {
    switch (kind) {
        case Kind::Integer:
            return QString::number(integer);
        case Kind::Float:
            return exprPlainNumber(real);
        case Kind::Boolean:
            return boolean ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::String:
        case Kind::Error:
            return text;
        default:
            return {};
    }
}

// An Error leaves as a plain string here and can't be told from text afterwards; a caller that
// cares has to ask isError() first.
QVariant ExprValue::toVariant() const {
    switch (kind) {
        case Kind::Integer:
            return integer;
        case Kind::Float:
            return real;
        case Kind::Boolean:
            return boolean;
        case Kind::String:
        case Kind::Error:
            return text;
        default:
            return {};
    }
}

// The mask touches numbers alone. Text, booleans and errors print as they are, and so do dates,
// which fromVariant has already turned into text.
QString formatExprValue(const ExprValue& value, const QString& mask) {
    if (value.isNumber() && !mask.isEmpty())
        return formatValue(
            value.kind == ExprValue::Kind::Integer ? QVariant(value.integer) : QVariant(value.real),
            mask);
    return value.toText();
}

// The two characters around the word are from Unicode's private use area, so ordinary report text
// won't contain the mark by chance. It stands in the page until resolvePageCount puts the number
// there.
QString pageCountMark() {
    return QStringLiteral("\uE000PAGECOUNT\uE001");
}

// The answer when nothing is gathered: sums and counts are integer 0, while AVERAGE, MIN and MAX,
// which have no value over no rows, come back empty. The callback for the row value is not called.
ExprValue ExprContext::aggregate(const QString& function, const std::function<ExprValue()>&) const {
    if (function == QLatin1String("SUM") || function == QLatin1String("PAGESUM") ||
        function == QLatin1String("COUNT"))
        return ExprValue::ofInteger(0);
    return {};
}

// =============================================================================================
// the syntax tree
// =============================================================================================

struct Expression::Node {
    enum class Type { Literal, Field, Call, Aggregate, If, Unary, Binary };
    Type type = Type::Literal;
    ExprValue value;        // Literal
    // A Call holds the name as registered and an Aggregate an upper-case one with AVG turned into
    // AVERAGE, not the spelling in the text.
    QString dataset, name;  // Field (dataset may be empty); Call and Aggregate: name
    QString op;             // Unary, Binary
    // Set for Call; points at the registry's own entry, not a copy.
    const ReportFunction* function = nullptr;
    // Operands in the order written; for If they are condition, value when true, value when false.
    // Subtrees are const and shared, so nothing may change a node once it is made.
    QList<std::shared_ptr<const Node>> args;

    ExprValue eval(const ExprContext& ctx) const;
    // Looks through the whole tree, including IF branches that a given evaluation would skip:
    // IF(a, SUM(b), 0) calls SUM whatever a is.
    bool calls(const QString& fn) const {
        if ((type == Type::Call || type == Type::Aggregate) &&
            name.compare(fn, Qt::CaseInsensitive) == 0)
            return true;
        for (const auto& a : args)
            if (a->calls(fn)) return true;
        return false;
    }
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;
using Node = Expression::Node;

// In upper case, because the parser looks up the name after toUpper().
const QStringList kExprAggregates = {QStringLiteral("SUM"),     QStringLiteral("COUNT"),
                                     QStringLiteral("AVERAGE"), QStringLiteral("AVG"),
                                     QStringLiteral("MIN"),     QStringLiteral("MAX"),
                                     QStringLiteral("PAGESUM")};

// The bound above U+2E7F lets Chinese names stand without quotes. It also takes in full-width
// punctuation and surrogate halves, so a full-width comma becomes part of a name and does not
// separate arguments.
bool exprNameStart(QChar c) {
    return c.isLetter() || c == u'_' || c.unicode() > 0x2E7F;
}
bool exprNamePart(QChar c) {
    return exprNameStart(c) || c.isDigit();
}

// For a String, text is the content without its quotes and with doubled quotes already reduced to
// one.
struct ExprToken {
    enum class Type { End, Number, String, Name, Op } type = Type::End;
    QString text;
    qsizetype at = 0;
};

// Each parse method starts with tok_ on the first token of its part and leaves it on the first
// token after it. The methods call each other from the loosest binding to the tightest: OR, AND,
// NOT, comparison, sum, product, sign, primary.
class ExprParser {
  public:
    explicit ExprParser(const QString& text) : s_(text) { advance(); }

    NodePtr parseAll() {
        NodePtr n = parseOr();
        // Without this check "1 2" would quietly be read as 1.
        if (tok_.type != ExprToken::Type::End) fail(QStringLiteral("多余的“%1”").arg(tok_.text));
        return n;
    }

  private:
    [[noreturn]] void fail(const QString& what) const {
        throw ReportError(QStringLiteral("报表表达式“%1”有错：%2").arg(s_, what));
    }

    // Replaces tok_ with the next token and moves pos_ behind it. A caller that still needs the
    // old token's text has to copy it first.
    void advance() {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
        tok_ = {};
        tok_.at = pos_;
        if (pos_ >= s_.size()) return;
        const QChar c = s_[pos_];
        if (c == u'\'') {
            QString text;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size()) fail(QStringLiteral("文字缺少结尾的单引号"));
                if (s_[pos_] == u'\'') {
                    // Two quotes in a row stand for one inside the text: 'it''s' reads as it's. A
                    // single one ends it.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                        text += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += s_[pos_++];
            }
            tok_.type = ExprToken::Type::String;
            tok_.text = text;
            return;
        }
        // Takes digits and dots without judging them; "1.2.3" becomes one token, which
        // parsePrimary then refuses as a number. A leading dot counts only before a digit, as in
        // ".5".
        if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
            tok_.type = ExprToken::Type::Number;
            tok_.text = s_.mid(start, pos_ - start);
            return;
        }
        if (exprNameStart(c)) {
            const qsizetype start = pos_;
            // A dot stays in the name only when a name character that is no digit follows, so
            // RTitle.Name is one token and the dataset is split off later.
            while (pos_ < s_.size() &&
                   (exprNamePart(s_[pos_]) ||
                    (s_[pos_] == u'.' && pos_ + 1 < s_.size() && exprNameStart(s_[pos_ + 1]))))
                ++pos_;
            tok_.type = ExprToken::Type::Name;
            tok_.text = s_.mid(start, pos_ - start);
            return;
        }
        // Tried before the single characters, or "<=" would come out as "<" and "=".
        static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="),
                                            QStringLiteral(">=")};
        const QString two = s_.mid(pos_, 2);
        tok_.type = ExprToken::Type::Op;
        if (twoChar.contains(two)) {
            tok_.text = two;
            pos_ += 2;
            return;
        }
        if (!QStringLiteral("+-*/=<>(),").contains(c)) fail(QStringLiteral("不认识的“%1”").arg(c));
        tok_.text = QString(c);
        ++pos_;
    }

    bool isOp(const char* op) const {
        return tok_.type == ExprToken::Type::Op && tok_.text == QLatin1String(op);
    }
    // AND, OR and NOT have no token type of their own: they are names, matched in any letter case
    // where the grammar looks for them. The string 'AND' is no match.
    bool isWord(const char* word) const {
        return tok_.type == ExprToken::Type::Name &&
               tok_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* op) {
        if (!isOp(op)) fail(QStringLiteral("缺少“%1”").arg(QLatin1String(op)));
        advance();
    }

    static NodePtr make(Node n) { return std::make_shared<const Node>(std::move(n)); }
    static NodePtr binary(const QString& op, NodePtr a, NodePtr b) {
        Node n;
        n.type = Node::Type::Binary;
        n.op = op;
        n.args = {std::move(a), std::move(b)};
        return make(std::move(n));
    }

    // The loops in this and the following binary levels hang what they have so far in as the left
    // operand, so operators of one level group from the left.
    NodePtr parseOr() {
        NodePtr left = parseAnd();
        while (isWord("OR")) {
            advance();
            left = binary(QStringLiteral("OR"), left, parseAnd());
        }
        return left;
    }
    NodePtr parseAnd() {
        NodePtr left = parseNot();
        while (isWord("AND")) {
            advance();
            left = binary(QStringLiteral("AND"), left, parseNot());
        }
        return left;
    }
    // NOT binds looser than a comparison: NOT a = 1 AND b reads as (NOT (a = 1)) AND b. After a
    // comparison operator it needs parentheses, as in a = (NOT b), since the levels below don't
    // know the word.
    NodePtr parseNot() {
        if (isWord("NOT")) {
            advance();
            Node n;
            n.type = Node::Type::Unary;
            n.op = QStringLiteral("NOT");
            n.args = {parseNot()};
            return make(std::move(n));
        }
        return parseComparison();
    }
    // A chain compares the result of the first comparison: 3 > 2 = TRUE is (3 > 2) = TRUE and
    // gives True, while 1 < 2 < 3 sets a boolean against a number and ends in an Error.
    NodePtr parseComparison() {
        NodePtr left = parseSum();
        while (isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">=")) {
            const QString op = tok_.text;
            advance();
            left = binary(op, left, parseSum());
        }
        return left;
    }
    // Left grouping matters here: 10 - 3 - 2 is (10 - 3) - 2 = 5, and 1 + 2 + 'a' is "3a" while
    // 'a' + 1 + 2 is "a12".
    NodePtr parseSum() {
        NodePtr left = parseProduct();
        while (isOp("+") || isOp("-")) {
            const QString op = tok_.text;
            advance();
            left = binary(op, left, parseProduct());
        }
        return left;
    }
    NodePtr parseProduct() {
        NodePtr left = parseUnary();
        while (isOp("*") || isOp("/")) {
            const QString op = tok_.text;
            advance();
            left = binary(op, left, parseUnary());
        }
        return left;
    }
    // A sign binds tighter than * and /, and may follow them, as in 2 * -3. A plus leaves no node,
    // so its operand is not checked to be a number.
    NodePtr parseUnary() {
        if (isOp("-") || isOp("+")) {
            const QString op = tok_.text;
            advance();
            NodePtr operand = parseUnary();
            if (op == QLatin1String("+")) return operand;
            Node n;
            n.type = Node::Type::Unary;
            n.op = op;
            n.args = {operand};
            return make(std::move(n));
        }
        return parsePrimary();
    }
    // Expects tok_ on the opening parenthesis and ends behind the closing one. "()" gives an empty
    // list; a comma with nothing after it fails, because parseOr then meets the ")".
    QList<NodePtr> parseArgs() {
        QList<NodePtr> args;
        expect("(");
        if (isOp(")")) {
            advance();
            return args;
        }
        for (;;) {
            args.append(parseOr());
            if (isOp(",")) {
                advance();
                continue;
            }
            expect(")");
            return args;
        }
    }
    // Reads a literal, a parenthesis or a name. The order of the tests on a name decides what it
    // means: TRUE and FALSE, then IF, the aggregates, registered functions and last a field.
    NodePtr parsePrimary() {
        Node n;
        switch (tok_.type) {
            case ExprToken::Type::Number: {
                bool ok = false;
                if (tok_.text.contains(u'.')) {
                    n.value = ExprValue::ofFloat(tok_.text.toDouble(&ok));
                } else {
                    n.value = ExprValue::ofInteger(tok_.text.toLongLong(&ok));
                    // Digits too many for qint64 are kept as a Float: 9223372036854775807 is still
                    // an Integer, one more is not.
                    if (!ok) n.value = ExprValue::ofFloat(tok_.text.toDouble(&ok));
                }
                if (!ok) fail(QStringLiteral("数字“%1”写错了").arg(tok_.text));
                advance();
                return make(std::move(n));
            }
            case ExprToken::Type::String:
                n.value = ExprValue::ofString(tok_.text);
                advance();
                return make(std::move(n));
            case ExprToken::Type::Name:
                break;
            case ExprToken::Type::Op:
                if (isOp("(")) {
                    advance();
                    NodePtr inner = parseOr();
                    expect(")");
                    return inner;
                }
                // fail() does not return, so neither this case nor the next one runs on into the
                // code for names.
                fail(QStringLiteral("不该出现“%1”").arg(tok_.text));
            case ExprToken::Type::End:
                fail(QStringLiteral("表达式不完整"));
        }
        // Copied before advance() overwrites the token; the token after it tells a call from a
        // plain name.
        const QString name = tok_.text;
        advance();
        const QString upper = name.toUpper();
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            n.value = ExprValue::ofBoolean(upper == QLatin1String("TRUE"));
            return make(std::move(n));
        }
        // IF and the aggregates are special only before a parenthesis. Without one, a field may
        // carry such a name.
        const bool call = isOp("(");
        if (call && upper == QLatin1String("IF")) {
            n.type = Node::Type::If;
            n.args = parseArgs();
            if (n.args.size() != 3) fail(QStringLiteral("IF 要三个参数"));
            return make(std::move(n));
        }
        // Tested before the registry, so a registered function called SUM would not be reached by
        // SUM(...).
        if (call && kExprAggregates.contains(upper)) {
            n.type = Node::Type::Aggregate;
            n.name = upper == QLatin1String("AVG") ? QStringLiteral("AVERAGE") : upper;
            n.args = parseArgs();
            // COUNT may go without an argument, COUNT(), and then counts each row; the others need
            // exactly one.
            if (n.args.size() > 1 || (n.args.isEmpty() && n.name != QLatin1String("COUNT")))
                fail(QStringLiteral("%1 要一个参数").arg(name));
            return make(std::move(n));
        }
        const ReportFunction* fn = FunctionRegistry::instance().find(name);
        if (call) {
            if (!fn) fail(QStringLiteral("没有函数“%1”").arg(name));
            n.type = Node::Type::Call;
            n.name = fn->name;
            n.function = fn;
            // The number of arguments is not compared with the function's declaration here; the
            // function gets the list as written.
            n.args = parseArgs();
            return make(std::move(n));
        }
        // Such a function hides a field of the same name; writing the dataset before the field
        // reaches it. A function that does take arguments is read as a field when it stands
        // without parentheses.
        if (fn && fn->code.size() == 1) {  // a function without arguments, written alone
            n.type = Node::Type::Call;
            n.name = fn->name;
            n.function = fn;
            return make(std::move(n));
        }
        n.type = Node::Type::Field;
        // Splits at the first dot: A.B.C is field "B.C" of dataset "A". Without a dot the dataset
        // stays empty and the context decides where to look.
        if (qsizetype dot = name.indexOf(u'.'); dot > 0) {
            n.dataset = name.left(dot);
            n.name = name.mid(dot + 1);
        } else {
            n.name = name;
        }
        return make(std::move(n));
    }

    // The whole text is kept, as fail() quotes it in each message.
    QString s_;
    qsizetype pos_ = 0;
    ExprToken tok_;
};

// ---- evaluation helpers

using K = ExprValue::Kind;

// Null counts as false and a number as true unless it is 0. Text and errors have no truth value:
// *ok turns false and the result means nothing.
bool exprTruth(const ExprValue& v, bool* ok) {
    *ok = true;
    switch (v.kind) {
        case K::Boolean:
            return v.boolean;
        case K::Integer:
            return v.integer != 0;
        case K::Float:
            return v.real != 0;
        case K::Null:
            return false;
        default:
            *ok = false;
            return false;
    }
}

// Returns below, at or above 0 like a string compare. Mixed kinds such as '5' and 5 are not
// converted; they set *ok to false.
int exprCompare(const ExprValue& a, const ExprValue& b, bool* ok) {
    *ok = true;
    const bool an = a.isNumber() || a.kind == K::Null, bn = b.isNumber() || b.kind == K::Null;
    // Null beside a number counts as 0. Two Nulls are left to the text branch, where both are
    // empty and so equal.
    if (an && bn && (a.isNumber() || b.isNumber())) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.kind == K::Boolean && b.kind == K::Boolean) return int(a.boolean) - int(b.boolean);
    // Null beside text counts as empty text, so an empty field equals ''. The comparison minds
    // letter case.
    if ((a.kind == K::String || a.kind == K::Null) && (b.kind == K::String || b.kind == K::Null))
        return a.toText().compare(b.toText());
    *ok = false;
    return 0;
}

// Handles + - * /. Null counts as a number here, booleans don't, and the result stays Integer as
// long as neither side is a Float.
ExprValue exprArithmetic(const QString& op, const ExprValue& a, const ExprValue& b) {
    // Comes before the type check, since one text operand is enough to make + a join: 'No. ' + 5
    // gives "No. 5", and a Null adds nothing.
    if (op == QLatin1String("+") && (a.kind == K::String || b.kind == K::String))
        return ExprValue::ofString(a.toText() + b.toText());
    const bool an = a.isNumber() || a.kind == K::Null, bn = b.isNumber() || b.kind == K::Null;
    if (!an || !bn) return ExprValue::ofError(QStringLiteral("“%1”两边的类型不对").arg(op));
    const bool ints = (a.kind != K::Float) && (b.kind != K::Float);
    if (op == QLatin1String("/")) {
        // A Null divisor counts as 0 and lands here too.
        if (b.toDouble() == 0) return ExprValue::ofError(QStringLiteral("除数为零"));
        // Division gives a Float even for two integers: 7 / 2 is 3.5, and 6 / 2 is a Float that
        // prints as "3".
        return ExprValue::ofFloat(a.toDouble() / b.toDouble());
    }
    if (ints) {
        const qint64 x = a.integer, y = b.integer;
        if (op == QLatin1String("+")) return ExprValue::ofInteger(x + y);
        if (op == QLatin1String("-")) return ExprValue::ofInteger(x - y);
        return ExprValue::ofInteger(x * y);
    }
    const double x = a.toDouble(), y = b.toDouble();
    if (op == QLatin1String("+")) return ExprValue::ofFloat(x + y);
    if (op == QLatin1String("-")) return ExprValue::ofFloat(x - y);
    return ExprValue::ofFloat(x * y);
}

}  // namespace

ExprValue Expression::Node::eval(const ExprContext& ctx) const {
    switch (type) {
        case Type::Literal:
            return value;
        case Type::Field: {
            QVariant v;
            // A field the context doesn't know is a mistake in the template and throws; a known
            // field without a value is merely Null.
            if (!ctx.field(dataset, name, &v)) {
                const QString full = dataset.isEmpty() ? name : dataset + u'.' + name;
                throw ReportError(QStringLiteral("报表表达式中的字段“%1”不存在。").arg(full));
            }
            return ExprValue::fromVariant(v);
        }
        case Type::Call: {
            QList<ExprValue> values;
            values.reserve(args.size());
            for (const auto& a : args) {
                ExprValue v = a->eval(ctx);
                // The first Error ends the call and becomes its result, so functions are not
                // handed Error arguments and the later ones are not evaluated.
                if (v.isError()) return v;
                values.append(std::move(v));
            }
            return function->call(values, ctx);
        }
        case Type::Aggregate: {
            // The argument goes over as a callback, not a value, so that the context can evaluate
            // it as often as it needs, for instance once a row. With no argument each call yields
            // 1, which makes COUNT() a count of the calls. The callback refers to this tree and to
            // ctx and must not outlive them.
            const Node* arg = args.isEmpty() ? nullptr : args.first().get();
            return ctx.aggregate(
                name, [arg, &ctx] { return arg ? arg->eval(ctx) : ExprValue::ofInteger(1); });
        }
        case Type::If: {
            const ExprValue c = args[0]->eval(ctx);
            if (c.isError()) return c;
            bool ok = false;
            const bool truth = exprTruth(c, &ok);
            if (!ok) return ExprValue::ofError(QStringLiteral("IF 的条件不是真假值"));
            // Only the chosen branch is evaluated: IF(q = 0, 0, a / q) gives 0 for q = 0 without
            // meeting the division. An unknown field in the other branch goes unnoticed as well.
            return args[truth ? 1 : 2]->eval(ctx);
        }
        case Type::Unary: {
            const ExprValue v = args[0]->eval(ctx);
            if (v.isError()) return v;
            if (op == QLatin1String("NOT")) {
                bool ok = false;
                const bool truth = exprTruth(v, &ok);
                // NOT of a Null or of 0 is True, as both count as false.
                return ok ? ExprValue::ofBoolean(!truth)
                          : ExprValue::ofError(QStringLiteral("NOT 后面不是真假值"));
            }
            if (v.kind == K::Integer) return ExprValue::ofInteger(-v.integer);
            if (v.kind == K::Float) return ExprValue::ofFloat(-v.real);
            if (v.kind == K::Null) return ExprValue::ofInteger(0);
            return ExprValue::ofError(QStringLiteral("负号后面不是数字"));
        }
        case Type::Binary: {
            const ExprValue a = args[0]->eval(ctx);
            if (a.isError()) return a;
            if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
                bool ok = false;
                const bool x = exprTruth(a, &ok);
                if (!ok) return ExprValue::ofError(QStringLiteral("%1 两边要真假值").arg(op));
                // The left side settles it when it is false for AND or true for OR. The right side
                // is then not evaluated, so neither its errors nor its type matter.
                if (op == QLatin1String("AND") ? !x : x) return ExprValue::ofBoolean(x);
                const ExprValue b = args[1]->eval(ctx);
                if (b.isError()) return b;
                const bool y = exprTruth(b, &ok);
                if (!ok) return ExprValue::ofError(QStringLiteral("%1 两边要真假值").arg(op));
                // Getting here means the left side was true for AND or false for OR, so the right
                // side alone is the result.
                return ExprValue::ofBoolean(y);
            }
            const ExprValue b = args[1]->eval(ctx);
            if (b.isError()) return b;
            if (op.size() == 1 && QStringLiteral("+-*/").contains(op))
                return exprArithmetic(op, a, b);
            bool ok = false;
            const int c = exprCompare(a, b, &ok);
            if (!ok) return ExprValue::ofError(QStringLiteral("“%1”两边的类型不能比较").arg(op));
            bool r = false;
            if (op == QLatin1String("="))
                r = c == 0;
            else if (op == QLatin1String("<>"))
                r = c != 0;
            else if (op == QLatin1String("<"))
                r = c < 0;
            else if (op == QLatin1String(">"))
                r = c > 0;
            else if (op == QLatin1String("<="))
                r = c <= 0;
            else
                r = c >= 0;
            return ExprValue::ofBoolean(r);
        }
    }
    return {};
}

// Throws ReportError when the text can't be parsed. Blank text is no error: it leaves the
// expression without a tree, which evaluates to a default value and calls no function.
Expression Expression::parse(const QString& text) {
    Expression e;
    e.source_ = text;
    if (text.trimmed().isEmpty()) return e;
    e.root_ = ExprParser(text).parseAll();
    return e;
}

// May throw ReportError for an unknown field; other failures come back as an Error value, so a
// caller has to be ready for both.
ExprValue Expression::evaluate(const ExprContext& context) const {
    return root_ ? root_->eval(context) : ExprValue();
}

bool Expression::calls(const QString& function) const {
    return root_ && root_->calls(function);
}

// =============================================================================================
// the registry
// =============================================================================================

FunctionRegistry& FunctionRegistry::instance() {
    // Built on first use, and the constructor fills it. Code that runs during that construction
    // has to work on the reference it is given; calling instance() from there would re-enter the
    // unfinished initialization.
    static FunctionRegistry registry;
    return registry;
}

// The first registration of a name stays, whatever the letter case; a second one changes nothing
// and returns false.
bool FunctionRegistry::add(ReportFunction function) {
    if (find(function.name)) return false;
    functions_.push_back(std::move(function));
    return true;
}

// Parsed trees keep the returned address, so an entry has to stay where it is as long as such a
// tree may be evaluated.
const ReportFunction* FunctionRegistry::find(const QString& name) const {
    for (const ReportFunction& f : functions_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

void registerReportFunctions(FunctionRegistry& registry);

FunctionRegistry::FunctionRegistry() {
    registerReportFunctions(*this);
}

}  // namespace erp::report
