#pragma once

// Report expressions: the evaluator behind expression labels and the bracketed
// parts of template texts, with the one registry of report functions.
//
// Grammar (letter case ignored in names and words):
//   'text' (a quote inside doubled: 'it''s'), 123, 1.5, TRUE, FALSE
//   Field, Dataset.Field (CJK names welcome)
//   FUNCTION(arg, ...), or FUNCTION alone when it takes no arguments
//   IF(condition, then, else)
//   SUM(x), COUNT, AVERAGE (or AVG), MIN(x), MAX(x) over the rows of the
//   expression's scope (the report, the page or the group); PAGESUM(x) over the page
//   unary -, NOT;  * /;  + -;  = <> < > <= >=;  AND;  OR  (loosest last)
// "+" joins texts when either side is a text; integers stay integers through
// + - *, a division gives a float.

#include <QList>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

namespace erp::report {

// A value of an expression: the kinds of the report functions.
struct ExprValue {
    enum class Kind { Null, Integer, Float, String, Boolean, Error };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    QString text;  // a string's text, or an error's message

    static ExprValue ofInteger(qint64 v);
    static ExprValue ofFloat(double v);
    static ExprValue ofString(QString v);
    static ExprValue ofBoolean(bool v);
    static ExprValue ofError(QString message);
    // Numbers, texts, booleans, dates and times of a field (dates as "yyyy-MM-dd").
    static ExprValue fromVariant(const QVariant& v);

    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
    bool isError() const { return kind == Kind::Error; }
    double toDouble() const;
    // The plain text of the value: numbers without a format, "True"/"False", an
    // error's message, empty for null.
    QString toText() const;
    QVariant toVariant() const;
    bool operator==(const ExprValue&) const = default;
};

// The value formatted as an expression label prints it: numbers with the mask
// as a number format (empty: the plain number), booleans "True"/"False", texts
// and errors as their text.
QString formatExprValue(const ExprValue& value, const QString& mask);

// The numbers of the print an expression is evaluated in.
struct PrintState {
    int page = 1;       // PAGENUM: the page, counted within the span of a wide grid report
    int span = 1;       // SPANPAGENUM: the span being printed, from 1
    int spanCount = 1;  // SPANPAGECOUNT
};

// The text PAGECOUNT gives while a report is being laid out; the layout puts the
// number in its place once all pages are known (see resolvePageCount).
QString pageCountMark();

// What an expression reads.
class ExprContext {
  public:
    virtual ~ExprContext() = default;
    // The value of a field; false when there is no such field. `dataset` is
    // empty for a bare name.
    virtual bool field(const QString& dataset, const QString& name, QVariant* value) const = 0;
    virtual PrintState printState() const { return {}; }
    // An aggregate ("SUM", "COUNT", "AVERAGE", "MIN", "MAX"; "PAGESUM" over the page)
    // over the rows of the expression's scope, `each` evaluated on every row.
    // The default has no rows: SUM and COUNT give 0, the others null.
    virtual ExprValue aggregate(const QString& function,
                                const std::function<ExprValue()>& each) const;
};

// A parsed expression; cheap to copy.
class Expression {
  public:
    Expression() = default;
    // Throws ReportError with a message for the user on a syntax error or an
    // unknown function.
    static Expression parse(const QString& text);

    bool isEmpty() const { return !root_; }
    const QString& source() const { return source_; }
    // Evaluates; a field that does not exist throws ReportError, a function
    // given wrong arguments gives an error value.
    ExprValue evaluate(const ExprContext& context) const;
    // Whether the expression calls the function (name without regard to case).
    bool calls(const QString& function) const;

    struct Node;

  private:
    std::shared_ptr<const Node> root_;
    QString source_;
};

// ---- the report functions

struct ReportFunction {
    QString name;         // as registered; called without regard to letter case
    QString code;         // function group digit, then one letter per argument (N, S)
    QString description;  // "Name|help text", as the expression builder shows it
    std::function<ExprValue(const QList<ExprValue>& args, const ExprContext& context)> call;
};

// The one library of report functions every expression of the program calls.
// It holds the built-in functions from the start; others may be added.
class FunctionRegistry {
  public:
    static FunctionRegistry& instance();
    // Adds a function; false (and nothing changes) when the name is taken.
    bool add(ReportFunction function);
    const ReportFunction* find(const QString& name) const;
    QList<ReportFunction> functions() const { return {functions_.begin(), functions_.end()}; }

  private:
    FunctionRegistry();
    std::deque<ReportFunction> functions_;  // stable: parsed expressions point into it
};

}  // namespace erp::report
