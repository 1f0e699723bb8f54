/*
 * Each name is written once as UTF-16 and once as Latin-1, and a constructor that runs only in the
 * compiler ties the two literals into one small object. That object holds pointers into static
 * storage and a length, so the comparisons, concatenations and conversions below each pick the
 * spelling that fits the other operand without decoding or copying the name first. The constants
 * are immutable and inline, so all translation units share the same objects and no start-up order
 * matters between them. A list at the end repeats them so that code can walk over the whole set. A
 * new name therefore needs its constant, its entry in that list and a higher array size, all in
 * one change.
 */
#pragma once

// The class names of the registered windows and dialogs, one constant each,
// named as the class. ShowMDIChild, the lookups, the drill-downs and the
// tables name a window by these, so a misspelt name fails to compile instead
// of failing when its item is clicked. The registry (frame/MainMenu.h) still
// maps each name to its factory; a test checks that every name here is
// registered and every registered name is here. One line per class, sorted.

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>

namespace erp::forms {

// A class name in static storage, as Latin-1 (the QLatin1String it is, and a
// const char* for the tables and functions that take one) and as UTF-16 for
// the QString the registry takes (no copy, no allocation). Usable in
// constant initializers.
class FormId : public QLatin1String {
  public:
    // Both parameters use the same N, so two literals of different length do not match the
    // template and fail to compile. N counts the terminating zero, and the base class gets N - 1:
    // "TFrmGet" has 7 letters, so N is 8 and size() is 7. Being consteval, the constructor accepts
    // only arguments known to the compiler, and since a constexpr object may point only at static
    // storage, string literals fit while a local buffer does not.
    template <std::size_t N>
    consteval FormId(const char16_t (&utf16)[N], const char (&latin1)[N])
        : QLatin1String(latin1, N - 1), utf16_(utf16) {
        // The loop includes index N - 1, so the two terminators are compared as well. The cast to
        // unsigned char matters where char is signed: the byte 0xE9 would otherwise widen to -23
        // and never equal the UTF-16 unit 233. A unit above 255 has no Latin-1 partner and is
        // always rejected. Reaching the throw makes the expression non-constant, which stops the
        // build, so no exception can come from here at run time. The check covers the two literals
        // only; that they also match the identifier being declared is up to whoever types the
        // line.
        for (std::size_t i = 0; i < N; ++i)
            if (utf16[i] != static_cast<unsigned char>(latin1[i]))
                throw "the two spellings of a form id differ";
    }

    // fromRawData makes a QString that points at the literal instead of copying it, which is
    // allowed because the array outlives every QString made from it. Code that later modifies the
    // result gets its own deep copy first, so the constant stays unchanged. The cast works because
    // QChar holds exactly one 16-bit unit, but a reinterpret_cast is not permitted in a constant
    // expression, which is why this method and the conversion built on it are not constexpr while
    // view() is. size() counts Latin-1 bytes, and each of these is one UTF-16 unit, so it fits
    // both spellings.
    QString toString() const {
        return QString::fromRawData(reinterpret_cast<const QChar*>(utf16_), size());
    }
    // Left implicit so that a constant can be passed directly to a parameter of type QString or
    // const QString&. For such a parameter the compiler prefers this function to QString's own
    // constructor from QLatin1String, since it needs no derived-to-base step. Removing it would
    // still compile in many places, but each call would then decode and allocate the text.
    operator QString() const { return toString(); }
    // The pointer leads to the Latin-1 literal and is zero-terminated, which a QLatin1String in
    // general does not promise. Keep it that way if the constructor ever changes, because the
    // receiver of a plain pointer has no length to go by. Once converted, the value has lost its
    // text comparison: == between two const char* compares addresses, so compare while one side is
    // still a FormId.
    constexpr operator const char*() const { return latin1(); }
    // Gives the UTF-16 spelling with its length and builds no QString, so the equality operators
    // and += can use it for free. The view borrows the literal and stays valid for as long as the
    // constant does.
    constexpr QStringView view() const { return QStringView(utf16_, size()); }

    // Exact matches, so that a comparison or a concatenation with a QString
    // does not have to choose between the conversions.
    friend bool operator==(const FormId& a, const FormId& b) { return a.view() == b.view(); }
    // Length and every unit must match, with case significant, so an empty or null QString equals
    // none of the constants. C++20 also tries == with its operands swapped and derives != from it,
    // so this one function serves id == text, text == id and id != text. That is why no mirrored
    // overloads are written for the comparisons.
    friend bool operator==(const FormId& a, const QString& b) { return a.view() == b; }
    // The cast to the base class selects Qt's own comparison of two QLatin1String values. Without
    // it, a == b would match this same function again and recurse without end.
    friend bool operator==(const FormId& a, QLatin1String b) {
        return static_cast<const QLatin1String&>(a) == b;
    }
    // The plain string is wrapped as QLatin1String, so its length is found by searching for the
    // terminating zero and its bytes are read as Latin-1, the same encoding as the stored
    // spelling. The cast on the left again keeps the call from returning to this function. A
    // string literal on either side of == ends up here, so the text is compared and not the
    // addresses.
    friend bool operator==(const FormId& a, const char* b) {
        return static_cast<const QLatin1String&>(a) == QLatin1String(b);
    }
    // The left operand is a QString that borrows the literal, and appending to it produces a new
    // string without touching the constant. For example, TFrmStock + QString("1") gives
    // "TFrmStock1", which is ordinary text from then on and is no longer checked by the compiler
    // as a form name.
    friend QString operator+(const FormId& a, const QString& b) { return a.toString() + b; }
    // Unlike ==, operator + is never retried with its operands swapped, so the order with the
    // QString first needs its own function. The two are not interchangeable, since the order of
    // the operands decides the order of the text.
    friend QString operator+(const QString& a, const FormId& b) { return a + b.toString(); }
    // Appends through the view, so the characters go straight into the target and no temporary
    // QString is made. Only the left operand changes, and it is returned by reference so that
    // further appends can be chained.
    friend QString& operator+=(QString& a, const FormId& b) { return a += b.view(); }

  private:
    // Points at the literal given to the constructor and is not owned, so copying a FormId copies
    // pointers and a length but no text. The length lives only in the base class, which is correct
    // for this array because the constructor insists on equal lengths. With no default constructor
    // and a consteval one for literals, a FormId is either built from checked literals or copied
    // from another, so this pointer is never left unset.
    const char16_t* utf16_;
};

// clang-format off
inline constexpr FormId TFrmAboutPrice{u"TFrmAboutPrice", "TFrmAboutPrice"};
// The position in this list is also the position in kAll, counted from zero: this name is kAll[1],
// after TFrmAboutPrice at kAll[0]. Insert a new line at the same place in both lists, or the
// promise that they run in the same order no longer holds.
inline constexpr FormId TFrmAccountData{u"TFrmAccountData", "TFrmAccountData"};
inline constexpr FormId TFrmBackupExit{u"TFrmBackupExit", "TFrmBackupExit"};
inline constexpr FormId TFrmBankCond{u"TFrmBankCond", "TFrmBankCond"};
inline constexpr FormId TFrmBankDlt{u"TFrmBankDlt", "TFrmBankDlt"};
inline constexpr FormId TFrmBaseChart{u"TFrmBaseChart", "TFrmBaseChart"};
inline constexpr FormId TFrmBillCheck{u"TFrmBillCheck", "TFrmBillCheck"};
inline constexpr FormId TFrmBillChgPrice{u"TFrmBillChgPrice", "TFrmBillChgPrice"};
inline constexpr FormId TFrmBillComb{u"TFrmBillComb", "TFrmBillComb"};
inline constexpr FormId TFrmBillFirstStock{u"TFrmBillFirstStock", "TFrmBillFirstStock"};
inline constexpr FormId TFrmBillGoodsBom{u"TFrmBillGoodsBom", "TFrmBillGoodsBom"};
inline constexpr FormId TFrmBillIn{u"TFrmBillIn", "TFrmBillIn"};
// A name that is the beginning of another sorts first, so TFrmBillIn stands before this one. The
// two are unrelated as far as comparison goes, because the lengths differ (10 and 11).
inline constexpr FormId TFrmBillInT{u"TFrmBillInT", "TFrmBillInT"};
// The sort order is by character code, not by alphabet, so all capitals come before all small
// letters: 'T' is 0x54 and 'b' is 0x62, which puts TFrmBillInT ahead of this name. An editor's
// sort command that ignores case would swap the two.
inline constexpr FormId TFrmBillInbj{u"TFrmBillInbj", "TFrmBillInbj"};
inline constexpr FormId TFrmBillInpiao{u"TFrmBillInpiao", "TFrmBillInpiao"};
inline constexpr FormId TFrmBillMatIn{u"TFrmBillMatIn", "TFrmBillMatIn"};
inline constexpr FormId TFrmBillMatOut{u"TFrmBillMatOut", "TFrmBillMatOut"};
inline constexpr FormId TFrmBillMix{u"TFrmBillMix", "TFrmBillMix"};
inline constexpr FormId TFrmBillMove{u"TFrmBillMove", "TFrmBillMove"};
inline constexpr FormId TFrmBillOtherIn{u"TFrmBillOtherIn", "TFrmBillOtherIn"};
inline constexpr FormId TFrmBillOtherOut{u"TFrmBillOtherOut", "TFrmBillOtherOut"};
inline constexpr FormId TFrmBillOut{u"TFrmBillOut", "TFrmBillOut"};
// Here the last two letters are "Bj" with a capital, while TFrmBillInbj has a small b. By code 'B'
// (0x42) comes before 'T' (0x54), so this name precedes TFrmBillOutT, whereas TFrmBillInbj follows
// TFrmBillInT. Since comparison respects case, the spelling of one cannot be inferred from the
// other.
inline constexpr FormId TFrmBillOutBj{u"TFrmBillOutBj", "TFrmBillOutBj"};
inline constexpr FormId TFrmBillOutT{u"TFrmBillOutT", "TFrmBillOutT"};
inline constexpr FormId TFrmBillOutpiao{u"TFrmBillOutpiao", "TFrmBillOutpiao"};
inline constexpr FormId TFrmBillProdCheck{u"TFrmBillProdCheck", "TFrmBillProdCheck"};
inline constexpr FormId TFrmBillProdFare{u"TFrmBillProdFare", "TFrmBillProdFare"};
inline constexpr FormId TFrmBillProdIn{u"TFrmBillProdIn", "TFrmBillProdIn"};
inline constexpr FormId TFrmBillProdTask{u"TFrmBillProdTask", "TFrmBillProdTask"};
inline constexpr FormId TFrmBillProject{u"TFrmBillProject", "TFrmBillProject"};
inline constexpr FormId TFrmBriefSetData{u"TFrmBriefSetData", "TFrmBriefSetData"};
inline constexpr FormId TFrmBuyBackGoods{u"TFrmBuyBackGoods", "TFrmBuyBackGoods"};
inline constexpr FormId TFrmBuyBackSupplier{u"TFrmBuyBackSupplier", "TFrmBuyBackSupplier"};
inline constexpr FormId TFrmChangeBatch{u"TFrmChangeBatch", "TFrmChangeBatch"};
inline constexpr FormId TFrmChangePassword{u"TFrmChangePassword", "TFrmChangePassword"};
inline constexpr FormId TFrmChangePrice{u"TFrmChangePrice", "TFrmChangePrice"};
inline constexpr FormId TFrmChangeSingle{u"TFrmChangeSingle", "TFrmChangeSingle"};
inline constexpr FormId TFrmCheckGoods{u"TFrmCheckGoods", "TFrmCheckGoods"};
// TFrmChangePrice and TFrmBillChgPrice are separate ids. The compiler catches a name that does not
// exist, but not a mix-up between names that do, so choose carefully among near neighbours like
// these.
inline constexpr FormId TFrmChgPrice{u"TFrmChgPrice", "TFrmChgPrice"};
inline constexpr FormId TFrmClearData{u"TFrmClearData", "TFrmClearData"};
inline constexpr FormId TFrmClientAcct{u"TFrmClientAcct", "TFrmClientAcct"};
inline constexpr FormId TFrmClientAcctCond{u"TFrmClientAcctCond", "TFrmClientAcctCond"};
inline constexpr FormId TFrmClientData{u"TFrmClientData", "TFrmClientData"};
inline constexpr FormId TFrmClientDetail{u"TFrmClientDetail", "TFrmClientDetail"};
inline constexpr FormId TFrmClientGsPrice{u"TFrmClientGsPrice", "TFrmClientGsPrice"};
inline constexpr FormId TFrmClientGsPriceData{u"TFrmClientGsPriceData", "TFrmClientGsPriceData"};
inline constexpr FormId TFrmClientMemo{u"TFrmClientMemo", "TFrmClientMemo"};
inline constexpr FormId TFrmClientPiao{u"TFrmClientPiao", "TFrmClientPiao"};
inline constexpr FormId TFrmClientPiaoDlt{u"TFrmClientPiaoDlt", "TFrmClientPiaoDlt"};
inline constexpr FormId TFrmClientSort{u"TFrmClientSort", "TFrmClientSort"};
inline constexpr FormId TFrmCombCondDlt{u"TFrmCombCondDlt", "TFrmCombCondDlt"};
inline constexpr FormId TFrmCombGoods{u"TFrmCombGoods", "TFrmCombGoods"};
inline constexpr FormId TFrmDayStat{u"TFrmDayStat", "TFrmDayStat"};
inline constexpr FormId TFrmDepartmentData{u"TFrmDepartmentData", "TFrmDepartmentData"};
inline constexpr FormId TFrmFareCondDlt{u"TFrmFareCondDlt", "TFrmFareCondDlt"};
// The trailing digit is part of the name. Lookups by equality never fall back from this id to
// TFrmFareCondDlt or the reverse, so each of the two needs its own constant and its own entry in
// kAll.
inline constexpr FormId TFrmFareCondDlt1{u"TFrmFareCondDlt1", "TFrmFareCondDlt1"};
inline constexpr FormId TFrmFareData{u"TFrmFareData", "TFrmFareData"};
inline constexpr FormId TFrmFareDept{u"TFrmFareDept", "TFrmFareDept"};
inline constexpr FormId TFrmFareDlt{u"TFrmFareDlt", "TFrmFareDlt"};
inline constexpr FormId TFrmFareDw{u"TFrmFareDw", "TFrmFareDw"};
inline constexpr FormId TFrmFareOpr{u"TFrmFareOpr", "TFrmFareOpr"};
inline constexpr FormId TFrmFareZong{u"TFrmFareZong", "TFrmFareZong"};
inline constexpr FormId TFrmFindAccount{u"TFrmFindAccount", "TFrmFindAccount"};
inline constexpr FormId TFrmFindBrief{u"TFrmFindBrief", "TFrmFindBrief"};
// Comes before TFrmFindClient because the first difference is 'S' (0x53) against 'e' (0x65),
// although a dictionary would put them the other way round.
inline constexpr FormId TFrmFindCliSup{u"TFrmFindCliSup", "TFrmFindCliSup"};
inline constexpr FormId TFrmFindClient{u"TFrmFindClient", "TFrmFindClient"};
inline constexpr FormId TFrmFindDepartment{u"TFrmFindDepartment", "TFrmFindDepartment"};
inline constexpr FormId TFrmFindFare{u"TFrmFindFare", "TFrmFindFare"};
inline constexpr FormId TFrmFindGoods{u"TFrmFindGoods", "TFrmFindGoods"};
inline constexpr FormId TFrmFindGoodsA{u"TFrmFindGoodsA", "TFrmFindGoodsA"};
inline constexpr FormId TFrmFindGoodsC{u"TFrmFindGoodsC", "TFrmFindGoodsC"};
inline constexpr FormId TFrmFindInBill{u"TFrmFindInBill", "TFrmFindInBill"};
inline constexpr FormId TFrmFindInPiaoBill{u"TFrmFindInPiaoBill", "TFrmFindInPiaoBill"};
inline constexpr FormId TFrmFindMat{u"TFrmFindMat", "TFrmFindMat"};
inline constexpr FormId TFrmFindMatBill{u"TFrmFindMatBill", "TFrmFindMatBill"};
// The g is small here but capital in TFrmMbGradeData. Text that reads "TFrmFindMbGrade" does not
// equal this id.
inline constexpr FormId TFrmFindMbgrade{u"TFrmFindMbgrade", "TFrmFindMbgrade"};
inline constexpr FormId TFrmFindOperationer{u"TFrmFindOperationer", "TFrmFindOperationer"};
inline constexpr FormId TFrmFindOtherType{u"TFrmFindOtherType", "TFrmFindOtherType"};
inline constexpr FormId TFrmFindOutBill{u"TFrmFindOutBill", "TFrmFindOutBill"};
inline constexpr FormId TFrmFindOutPiaoBill{u"TFrmFindOutPiaoBill", "TFrmFindOutPiaoBill"};
inline constexpr FormId TFrmFindStorage{u"TFrmFindStorage", "TFrmFindStorage"};
inline constexpr FormId TFrmFindSupplier{u"TFrmFindSupplier", "TFrmFindSupplier"};
inline constexpr FormId TFrmFindWorkGoods{u"TFrmFindWorkGoods", "TFrmFindWorkGoods"};
inline constexpr FormId TFrmFindWorkProc{u"TFrmFindWorkProc", "TFrmFindWorkProc"};
inline constexpr FormId TFrmFindWorkSort{u"TFrmFindWorkSort", "TFrmFindWorkSort"};
inline constexpr FormId TFrmFirstFixMat{u"TFrmFirstFixMat", "TFrmFirstFixMat"};
inline constexpr FormId TFrmFirstStock{u"TFrmFirstStock", "TFrmFirstStock"};
inline constexpr FormId TFrmFirstStockEdit{u"TFrmFirstStockEdit", "TFrmFirstStockEdit"};
// Ends in a small "dlt", unlike TFrmStockCondDlt and the other names that end in "CondDlt".
// TFrmFixMatdlt is spelt the same way. Changing the capital here changes the id itself, so every
// place that holds the name as plain text would stop matching it.
inline constexpr FormId TFrmFixConddlt{u"TFrmFixConddlt", "TFrmFixConddlt"};
inline constexpr FormId TFrmFixMat{u"TFrmFixMat", "TFrmFixMat"};
inline constexpr FormId TFrmFixMatData{u"TFrmFixMatData", "TFrmFixMatData"};
inline constexpr FormId TFrmFixMatdlt{u"TFrmFixMatdlt", "TFrmFixMatdlt"};
inline constexpr FormId TFrmFundGet{u"TFrmFundGet", "TFrmFundGet"};
inline constexpr FormId TFrmFundPay{u"TFrmFundPay", "TFrmFundPay"};
// The text is also the beginning of TFrmGetAge, TFrmGetNot and others. Compare ids with ==, which
// checks the whole length, because a startsWith test on this one would accept those as well.
inline constexpr FormId TFrmGet{u"TFrmGet", "TFrmGet"};
inline constexpr FormId TFrmGetAge{u"TFrmGetAge", "TFrmGetAge"};
inline constexpr FormId TFrmGetClientDlt{u"TFrmGetClientDlt", "TFrmGetClientDlt"};
inline constexpr FormId TFrmGetCondDlt{u"TFrmGetCondDlt", "TFrmGetCondDlt"};
inline constexpr FormId TFrmGetCondDlt1{u"TFrmGetCondDlt1", "TFrmGetCondDlt1"};
inline constexpr FormId TFrmGetDlt{u"TFrmGetDlt", "TFrmGetDlt"};
inline constexpr FormId TFrmGetNot{u"TFrmGetNot", "TFrmGetNot"};
inline constexpr FormId TFrmGetProc{u"TFrmGetProc", "TFrmGetProc"};
inline constexpr FormId TFrmGoodsBom{u"TFrmGoodsBom", "TFrmGoodsBom"};
inline constexpr FormId TFrmGoodsBomData3{u"TFrmGoodsBomData3", "TFrmGoodsBomData3"};
inline constexpr FormId TFrmGoodsBomRe{u"TFrmGoodsBomRe", "TFrmGoodsBomRe"};
inline constexpr FormId TFrmGoodsData{u"TFrmGoodsData", "TFrmGoodsData"};
inline constexpr FormId TFrmGoodsSort{u"TFrmGoodsSort", "TFrmGoodsSort"};
inline constexpr FormId TFrmGoodsStatChart{u"TFrmGoodsStatChart", "TFrmGoodsStatChart"};
// Names with "IN" in capitals form a block of their own ahead of those with "In", because 'N' is
// 0x4E and 'n' is 0x6E. The block runs up to TFrmINSupplierDlt, and a new name must go into the
// one that matches its exact spelling.
inline constexpr FormId TFrmINBack{u"TFrmINBack", "TFrmINBack"};
inline constexpr FormId TFrmINBj{u"TFrmINBj", "TFrmINBj"};
inline constexpr FormId TFrmINDept{u"TFrmINDept", "TFrmINDept"};
inline constexpr FormId TFrmINGoods{u"TFrmINGoods", "TFrmINGoods"};
inline constexpr FormId TFrmINGoodsDlt{u"TFrmINGoodsDlt", "TFrmINGoodsDlt"};
inline constexpr FormId TFrmINOperationer{u"TFrmINOperationer", "TFrmINOperationer"};
inline constexpr FormId TFrmINOperationerDlt{u"TFrmINOperationerDlt", "TFrmINOperationerDlt"};
inline constexpr FormId TFrmINOrder{u"TFrmINOrder", "TFrmINOrder"};
inline constexpr FormId TFrmINOrderNot{u"TFrmINOrderNot", "TFrmINOrderNot"};
inline constexpr FormId TFrmINSupplier{u"TFrmINSupplier", "TFrmINSupplier"};
inline constexpr FormId TFrmINSupplierDlt{u"TFrmINSupplierDlt", "TFrmINSupplierDlt"};
inline constexpr FormId TFrmInBillCondDlt{u"TFrmInBillCondDlt", "TFrmInBillCondDlt"};
inline constexpr FormId TFrmInComeCondDlt{u"TFrmInComeCondDlt", "TFrmInComeCondDlt"};
inline constexpr FormId TFrmInComeCondDlt1{u"TFrmInComeCondDlt1", "TFrmInComeCondDlt1"};
inline constexpr FormId TFrmInComeDlt{u"TFrmInComeDlt", "TFrmInComeDlt"};
inline constexpr FormId TFrmInCondDlt{u"TFrmInCondDlt", "TFrmInCondDlt"};
inline constexpr FormId TFrmInCondDlt1{u"TFrmInCondDlt1", "TFrmInCondDlt1"};
inline constexpr FormId TFrmInOrderCond{u"TFrmInOrderCond", "TFrmInOrderCond"};
inline constexpr FormId TFrmInOrderCond1{u"TFrmInOrderCond1", "TFrmInOrderCond1"};
inline constexpr FormId TFrmInPiaoCond{u"TFrmInPiaoCond", "TFrmInPiaoCond"};
inline constexpr FormId TFrmInPiaoDlt{u"TFrmInPiaoDlt", "TFrmInPiaoDlt"};
inline constexpr FormId TFrmInPiaoDltCond{u"TFrmInPiaoDltCond", "TFrmInPiaoDltCond"};
// Follows TFrmInPiaoDltCond although both go on with the same letter, since the capital 'P' (0x50)
// sorts before the small 'p' (0x70).
inline constexpr FormId TFrmInputCostPrice{u"TFrmInputCostPrice", "TFrmInputCostPrice"};
inline constexpr FormId TFrmLog{u"TFrmLog", "TFrmLog"};
// The capital 'R' (0x52) is lower than 'a' (0x61), so the three names with "MRP" directly after
// the prefix precede TFrmMainAlert.
inline constexpr FormId TFrmMRPAlert{u"TFrmMRPAlert", "TFrmMRPAlert"};
inline constexpr FormId TFrmMRPCalcRule{u"TFrmMRPCalcRule", "TFrmMRPCalcRule"};
inline constexpr FormId TFrmMRPInOrderPrice{u"TFrmMRPInOrderPrice", "TFrmMRPInOrderPrice"};
inline constexpr FormId TFrmMainAlert{u"TFrmMainAlert", "TFrmMainAlert"};
inline constexpr FormId TFrmMainIDE{u"TFrmMainIDE", "TFrmMainIDE"};
inline constexpr FormId TFrmMarCondOutDlt{u"TFrmMarCondOutDlt", "TFrmMarCondOutDlt"};
inline constexpr FormId TFrmMarOutTask{u"TFrmMarOutTask", "TFrmMarOutTask"};
inline constexpr FormId TFrmMarProj{u"TFrmMarProj", "TFrmMarProj"};
inline constexpr FormId TFrmMarProjCond{u"TFrmMarProjCond", "TFrmMarProjCond"};
inline constexpr FormId TFrmMarProjDlt{u"TFrmMarProjDlt", "TFrmMarProjDlt"};
inline constexpr FormId TFrmMarTaskCond{u"TFrmMarTaskCond", "TFrmMarTaskCond"};
inline constexpr FormId TFrmMarTaskProgCond{u"TFrmMarTaskProgCond", "TFrmMarTaskProgCond"};
inline constexpr FormId TFrmMatInGoods{u"TFrmMatInGoods", "TFrmMatInGoods"};
inline constexpr FormId TFrmMatOutDept{u"TFrmMatOutDept", "TFrmMatOutDept"};
inline constexpr FormId TFrmMatOutDeptZ{u"TFrmMatOutDeptZ", "TFrmMatOutDeptZ"};
inline constexpr FormId TFrmMatOutGoods{u"TFrmMatOutGoods", "TFrmMatOutGoods"};
inline constexpr FormId TFrmMatOutGoodsZ{u"TFrmMatOutGoodsZ", "TFrmMatOutGoodsZ"};
inline constexpr FormId TFrmMbData{u"TFrmMbData", "TFrmMbData"};
inline constexpr FormId TFrmMbGradeData{u"TFrmMbGradeData", "TFrmMbGradeData"};
inline constexpr FormId TFrmMbPresent{u"TFrmMbPresent", "TFrmMbPresent"};
inline constexpr FormId TFrmMbUpgrade{u"TFrmMbUpgrade", "TFrmMbUpgrade"};
inline constexpr FormId TFrmMixCond1{u"TFrmMixCond1", "TFrmMixCond1"};
inline constexpr FormId TFrmMonAcctStat{u"TFrmMonAcctStat", "TFrmMonAcctStat"};
inline constexpr FormId TFrmMonAcctStat1{u"TFrmMonAcctStat1", "TFrmMonAcctStat1"};
inline constexpr FormId TFrmMonGainDlt{u"TFrmMonGainDlt", "TFrmMonGainDlt"};
inline constexpr FormId TFrmMonGainStat{u"TFrmMonGainStat", "TFrmMonGainStat"};
inline constexpr FormId TFrmMonGainStat1{u"TFrmMonGainStat1", "TFrmMonGainStat1"};
inline constexpr FormId TFrmMonSaleStat{u"TFrmMonSaleStat", "TFrmMonSaleStat"};
inline constexpr FormId TFrmMonStat{u"TFrmMonStat", "TFrmMonStat"};
// Differs from TFrmMonStat only by the letters "th", and both exist, so leaving them out still
// compiles and silently names the other id. The order follows from 'S' (0x53) against 't' (0x74).
inline constexpr FormId TFrmMonthStat{u"TFrmMonthStat", "TFrmMonthStat"};
inline constexpr FormId TFrmMonthStatRe{u"TFrmMonthStatRe", "TFrmMonthStatRe"};
inline constexpr FormId TFrmMoveCondDlt{u"TFrmMoveCondDlt", "TFrmMoveCondDlt"};
inline constexpr FormId TFrmMoveCondDlt1{u"TFrmMoveCondDlt1", "TFrmMoveCondDlt1"};
inline constexpr FormId TFrmMoveGoods{u"TFrmMoveGoods", "TFrmMoveGoods"};
inline constexpr FormId TFrmOperationerData{u"TFrmOperationerData", "TFrmOperationerData"};
inline constexpr FormId TFrmOrderIn{u"TFrmOrderIn", "TFrmOrderIn"};
inline constexpr FormId TFrmOrderOut{u"TFrmOrderOut", "TFrmOrderOut"};
inline constexpr FormId TFrmOtherAccount{u"TFrmOtherAccount", "TFrmOtherAccount"};
inline constexpr FormId TFrmOtherBank{u"TFrmOtherBank", "TFrmOtherBank"};
inline constexpr FormId TFrmOtherBankDlt{u"TFrmOtherBankDlt", "TFrmOtherBankDlt"};
inline constexpr FormId TFrmOtherFare{u"TFrmOtherFare", "TFrmOtherFare"};
inline constexpr FormId TFrmOtherInCome{u"TFrmOtherInCome", "TFrmOtherInCome"};
inline constexpr FormId TFrmOtherInCondDlt{u"TFrmOtherInCondDlt", "TFrmOtherInCondDlt"};
inline constexpr FormId TFrmOtherInGoods{u"TFrmOtherInGoods", "TFrmOtherInGoods"};
inline constexpr FormId TFrmOtherMatIn{u"TFrmOtherMatIn", "TFrmOtherMatIn"};
inline constexpr FormId TFrmOtherMatOut{u"TFrmOtherMatOut", "TFrmOtherMatOut"};
inline constexpr FormId TFrmOtherMatZj{u"TFrmOtherMatZj", "TFrmOtherMatZj"};
inline constexpr FormId TFrmOtherOutCome{u"TFrmOtherOutCome", "TFrmOtherOutCome"};
inline constexpr FormId TFrmOtherOutCondDlt{u"TFrmOtherOutCondDlt", "TFrmOtherOutCondDlt"};
inline constexpr FormId TFrmOtherOutGoods{u"TFrmOtherOutGoods", "TFrmOtherOutGoods"};
inline constexpr FormId TFrmOtherTypeData{u"TFrmOtherTypeData", "TFrmOtherTypeData"};
inline constexpr FormId TFrmOutBack{u"TFrmOutBack", "TFrmOutBack"};
inline constexpr FormId TFrmOutBj{u"TFrmOutBj", "TFrmOutBj"};
inline constexpr FormId TFrmOutClient{u"TFrmOutClient", "TFrmOutClient"};
inline constexpr FormId TFrmOutClientDlt{u"TFrmOutClientDlt", "TFrmOutClientDlt"};
inline constexpr FormId TFrmOutClientGain{u"TFrmOutClientGain", "TFrmOutClientGain"};
inline constexpr FormId TFrmOutClientList{u"TFrmOutClientList", "TFrmOutClientList"};
inline constexpr FormId TFrmOutComeDlt{u"TFrmOutComeDlt", "TFrmOutComeDlt"};
inline constexpr FormId TFrmOutCondDlt{u"TFrmOutCondDlt", "TFrmOutCondDlt"};
inline constexpr FormId TFrmOutCondDlt1{u"TFrmOutCondDlt1", "TFrmOutCondDlt1"};
inline constexpr FormId TFrmOutCondOper{u"TFrmOutCondOper", "TFrmOutCondOper"};
inline constexpr FormId TFrmOutDept{u"TFrmOutDept", "TFrmOutDept"};
inline constexpr FormId TFrmOutGain{u"TFrmOutGain", "TFrmOutGain"};
inline constexpr FormId TFrmOutGainCond{u"TFrmOutGainCond", "TFrmOutGainCond"};
inline constexpr FormId TFrmOutGainDlt{u"TFrmOutGainDlt", "TFrmOutGainDlt"};
inline constexpr FormId TFrmOutGoods{u"TFrmOutGoods", "TFrmOutGoods"};
inline constexpr FormId TFrmOutGoodsDlt{u"TFrmOutGoodsDlt", "TFrmOutGoodsDlt"};
inline constexpr FormId TFrmOutGoodsList{u"TFrmOutGoodsList", "TFrmOutGoodsList"};
inline constexpr FormId TFrmOutMRPCond{u"TFrmOutMRPCond", "TFrmOutMRPCond"};
inline constexpr FormId TFrmOutOperationer{u"TFrmOutOperationer", "TFrmOutOperationer"};
inline constexpr FormId TFrmOutOperationerDlt{u"TFrmOutOperationerDlt", "TFrmOutOperationerDlt"};
inline constexpr FormId TFrmOutOperationerList{u"TFrmOutOperationerList", "TFrmOutOperationerList"};
// Stands after TFrmOutOperationerDlt and TFrmOutOperationerList because its next letter is a small
// 's' (0x73), above the capitals 'D' (0x44) and 'L' (0x4C).
inline constexpr FormId TFrmOutOperationersa{u"TFrmOutOperationersa", "TFrmOutOperationersa"};
inline constexpr FormId TFrmOutOrder{u"TFrmOutOrder", "TFrmOutOrder"};
inline constexpr FormId TFrmOutOrderCond{u"TFrmOutOrderCond", "TFrmOutOrderCond"};
inline constexpr FormId TFrmOutOrderCond1{u"TFrmOutOrderCond1", "TFrmOutOrderCond1"};
inline constexpr FormId TFrmOutOrderNot{u"TFrmOutOrderNot", "TFrmOutOrderNot"};
inline constexpr FormId TFrmOutPiaoCond{u"TFrmOutPiaoCond", "TFrmOutPiaoCond"};
inline constexpr FormId TFrmOutPiaoDlt{u"TFrmOutPiaoDlt", "TFrmOutPiaoDlt"};
inline constexpr FormId TFrmOutPiaoDltCond{u"TFrmOutPiaoDltCond", "TFrmOutPiaoDltCond"};
inline constexpr FormId TFrmOutUnsale{u"TFrmOutUnsale", "TFrmOutUnsale"};
inline constexpr FormId TFrmOutUnsaleCond{u"TFrmOutUnsaleCond", "TFrmOutUnsaleCond"};
inline constexpr FormId TFrmParameter{u"TFrmParameter", "TFrmParameter"};
inline constexpr FormId TFrmPay{u"TFrmPay", "TFrmPay"};
inline constexpr FormId TFrmPayAge{u"TFrmPayAge", "TFrmPayAge"};
inline constexpr FormId TFrmPayCondDlt{u"TFrmPayCondDlt", "TFrmPayCondDlt"};
inline constexpr FormId TFrmPayCondDlt1{u"TFrmPayCondDlt1", "TFrmPayCondDlt1"};
inline constexpr FormId TFrmPayDlt{u"TFrmPayDlt", "TFrmPayDlt"};
inline constexpr FormId TFrmPayModeData{u"TFrmPayModeData", "TFrmPayModeData"};
inline constexpr FormId TFrmPayNot{u"TFrmPayNot", "TFrmPayNot"};
inline constexpr FormId TFrmPayProc{u"TFrmPayProc", "TFrmPayProc"};
inline constexpr FormId TFrmPaySupplierDlt{u"TFrmPaySupplierDlt", "TFrmPaySupplierDlt"};
inline constexpr FormId TFrmPriceType{u"TFrmPriceType", "TFrmPriceType"};
inline constexpr FormId TFrmPrintGoods{u"TFrmPrintGoods", "TFrmPrintGoods"};
inline constexpr FormId TFrmPrintSalaTable{u"TFrmPrintSalaTable", "TFrmPrintSalaTable"};
inline constexpr FormId TFrmProdCheckCond{u"TFrmProdCheckCond", "TFrmProdCheckCond"};
inline constexpr FormId TFrmProdCheckGoods{u"TFrmProdCheckGoods", "TFrmProdCheckGoods"};
inline constexpr FormId TFrmProdCheckGoodsZ{u"TFrmProdCheckGoodsZ", "TFrmProdCheckGoodsZ"};
inline constexpr FormId TFrmProdFare{u"TFrmProdFare", "TFrmProdFare"};
inline constexpr FormId TFrmProdFareZ{u"TFrmProdFareZ", "TFrmProdFareZ"};
inline constexpr FormId TFrmProdInCond{u"TFrmProdInCond", "TFrmProdInCond"};
inline constexpr FormId TFrmProdInCond1{u"TFrmProdInCond1", "TFrmProdInCond1"};
inline constexpr FormId TFrmProjDlt{u"TFrmProjDlt", "TFrmProjDlt"};
inline constexpr FormId TFrmProjTotal{u"TFrmProjTotal", "TFrmProjTotal"};
// The small 'e' (0x65) after "Proj" places this name behind TFrmProjTotal, whose next letter is
// 'T' (0x54).
inline constexpr FormId TFrmProjectCond1{u"TFrmProjectCond1", "TFrmProjectCond1"};
inline constexpr FormId TFrmQryAccountEdit{u"TFrmQryAccountEdit", "TFrmQryAccountEdit"};
inline constexpr FormId TFrmQryBill{u"TFrmQryBill", "TFrmQryBill"};
inline constexpr FormId TFrmQryFundBill{u"TFrmQryFundBill", "TFrmQryFundBill"};
inline constexpr FormId TFrmQryMbData{u"TFrmQryMbData", "TFrmQryMbData"};
inline constexpr FormId TFrmRightSet{u"TFrmRightSet", "TFrmRightSet"};
inline constexpr FormId TFrmRightSetEdit{u"TFrmRightSetEdit", "TFrmRightSetEdit"};
inline constexpr FormId TFrmSalaBasicData{u"TFrmSalaBasicData", "TFrmSalaBasicData"};
inline constexpr FormId TFrmSalaBasicDataEdit{u"TFrmSalaBasicDataEdit", "TFrmSalaBasicDataEdit"};
inline constexpr FormId TFrmSalaPiece{u"TFrmSalaPiece", "TFrmSalaPiece"};
inline constexpr FormId TFrmSalaPieceCond{u"TFrmSalaPieceCond", "TFrmSalaPieceCond"};
inline constexpr FormId TFrmSalaPieceEdit{u"TFrmSalaPieceEdit", "TFrmSalaPieceEdit"};
inline constexpr FormId TFrmSalaTable{u"TFrmSalaTable", "TFrmSalaTable"};
inline constexpr FormId TFrmSalaTableDlt{u"TFrmSalaTableDlt", "TFrmSalaTableDlt"};
inline constexpr FormId TFrmSalaTableEdit{u"TFrmSalaTableEdit", "TFrmSalaTableEdit"};
inline constexpr FormId TFrmSaleBackClient{u"TFrmSaleBackClient", "TFrmSaleBackClient"};
inline constexpr FormId TFrmSaleBackGoods{u"TFrmSaleBackGoods", "TFrmSaleBackGoods"};
inline constexpr FormId TFrmSelectClientBill{u"TFrmSelectClientBill", "TFrmSelectClientBill"};
inline constexpr FormId TFrmSelectInOrder{u"TFrmSelectInOrder", "TFrmSelectInOrder"};
inline constexpr FormId TFrmSelectMatOutBill{u"TFrmSelectMatOutBill", "TFrmSelectMatOutBill"};
inline constexpr FormId TFrmSelectMixBill{u"TFrmSelectMixBill", "TFrmSelectMixBill"};
inline constexpr FormId TFrmSelectOutOrder{u"TFrmSelectOutOrder", "TFrmSelectOutOrder"};
// The ending "mrp" is in small letters, as in TFrmSelectProjmrp, while TFrmOutMRPCond and the
// TFrmMRP names have it in capitals. A comparison will not bridge that difference.
inline constexpr FormId TFrmSelectOutOrdermrp{u"TFrmSelectOutOrdermrp", "TFrmSelectOutOrdermrp"};
inline constexpr FormId TFrmSelectProdCheckBill{u"TFrmSelectProdCheckBill", "TFrmSelectProdCheckBill"};
inline constexpr FormId TFrmSelectProjBill{u"TFrmSelectProjBill", "TFrmSelectProjBill"};
inline constexpr FormId TFrmSelectProjGoodsBill{u"TFrmSelectProjGoodsBill", "TFrmSelectProjGoodsBill"};
inline constexpr FormId TFrmSelectProjmrp{u"TFrmSelectProjmrp", "TFrmSelectProjmrp"};
inline constexpr FormId TFrmSelectSupplierBill{u"TFrmSelectSupplierBill", "TFrmSelectSupplierBill"};
inline constexpr FormId TFrmSelectTableId{u"TFrmSelectTableId", "TFrmSelectTableId"};
inline constexpr FormId TFrmSelectTaskBill{u"TFrmSelectTaskBill", "TFrmSelectTaskBill"};
inline constexpr FormId TFrmSetSalaStru{u"TFrmSetSalaStru", "TFrmSetSalaStru"};
inline constexpr FormId TFrmShowStock{u"TFrmShowStock", "TFrmShowStock"};
inline constexpr FormId TFrmStartAcct{u"TFrmStartAcct", "TFrmStartAcct"};
// This id is a prefix of all the TFrmStock names that follow, so code that wants exactly this one
// must use equality. Building a longer name from it with + yields only a QString, whereas using
// the longer constant keeps the compile-time check.
inline constexpr FormId TFrmStock{u"TFrmStock", "TFrmStock"};
inline constexpr FormId TFrmStockAdd{u"TFrmStockAdd", "TFrmStockAdd"};
inline constexpr FormId TFrmStockCang{u"TFrmStockCang", "TFrmStockCang"};
inline constexpr FormId TFrmStockCheckCond{u"TFrmStockCheckCond", "TFrmStockCheckCond"};
inline constexpr FormId TFrmStockCond{u"TFrmStockCond", "TFrmStockCond"};
inline constexpr FormId TFrmStockCondDlt{u"TFrmStockCondDlt", "TFrmStockCondDlt"};
inline constexpr FormId TFrmStockCondDlt1{u"TFrmStockCondDlt1", "TFrmStockCondDlt1"};
inline constexpr FormId TFrmStockDlt{u"TFrmStockDlt", "TFrmStockDlt"};
inline constexpr FormId TFrmStockFirstCond{u"TFrmStockFirstCond", "TFrmStockFirstCond"};
inline constexpr FormId TFrmStockFirstCond1{u"TFrmStockFirstCond1", "TFrmStockFirstCond1"};
inline constexpr FormId TFrmStockOrder{u"TFrmStockOrder", "TFrmStockOrder"};
inline constexpr FormId TFrmStockTotal{u"TFrmStockTotal", "TFrmStockTotal"};
inline constexpr FormId TFrmStockZong{u"TFrmStockZong", "TFrmStockZong"};
// Even 'Z' (0x5A), the highest capital, is below 'f' (0x66), so this name and TFrmStockfbCond come
// after every TFrmStock name that goes on with a capital, TFrmStockZong included.
inline constexpr FormId TFrmStockfb{u"TFrmStockfb", "TFrmStockfb"};
inline constexpr FormId TFrmStockfbCond{u"TFrmStockfbCond", "TFrmStockfbCond"};
inline constexpr FormId TFrmStorageData{u"TFrmStorageData", "TFrmStorageData"};
inline constexpr FormId TFrmSupplierAcct{u"TFrmSupplierAcct", "TFrmSupplierAcct"};
inline constexpr FormId TFrmSupplierData{u"TFrmSupplierData", "TFrmSupplierData"};
inline constexpr FormId TFrmSupplierDetail{u"TFrmSupplierDetail", "TFrmSupplierDetail"};
inline constexpr FormId TFrmSupplierGsPrice{u"TFrmSupplierGsPrice", "TFrmSupplierGsPrice"};
inline constexpr FormId TFrmSupplierGsPriceData{u"TFrmSupplierGsPriceData", "TFrmSupplierGsPriceData"};
inline constexpr FormId TFrmSupplierMemo{u"TFrmSupplierMemo", "TFrmSupplierMemo"};
inline constexpr FormId TFrmSupplierPiao{u"TFrmSupplierPiao", "TFrmSupplierPiao"};
inline constexpr FormId TFrmSupplierPiaoDlt{u"TFrmSupplierPiaoDlt", "TFrmSupplierPiaoDlt"};
inline constexpr FormId TFrmSupplierSort{u"TFrmSupplierSort", "TFrmSupplierSort"};
inline constexpr FormId TFrmTaskProg{u"TFrmTaskProg", "TFrmTaskProg"};
inline constexpr FormId TFrmTaskStock{u"TFrmTaskStock", "TFrmTaskStock"};
inline constexpr FormId TFrmUpData{u"TFrmUpData", "TFrmUpData"};
// The a in "add" is small here but capital in TFrmStockAdd. As elsewhere, copy the spelling
// instead of typing it from memory.
inline constexpr FormId TFrmUseradd{u"TFrmUseradd", "TFrmUseradd"};
inline constexpr FormId TFrmWorkGoodsData{u"TFrmWorkGoodsData", "TFrmWorkGoodsData"};
inline constexpr FormId TFrmWorkGoodsDataEdit{u"TFrmWorkGoodsDataEdit", "TFrmWorkGoodsDataEdit"};
inline constexpr FormId TFrmWorkPrice{u"TFrmWorkPrice", "TFrmWorkPrice"};
inline constexpr FormId TFrmWorkPriceCond{u"TFrmWorkPriceCond", "TFrmWorkPriceCond"};
inline constexpr FormId TFrmWorkPriceEdit{u"TFrmWorkPriceEdit", "TFrmWorkPriceEdit"};
inline constexpr FormId TFrmWorkProcData{u"TFrmWorkProcData", "TFrmWorkProcData"};
inline constexpr FormId TFrmWorkProcDataEdit{u"TFrmWorkProcDataEdit", "TFrmWorkProcDataEdit"};
inline constexpr FormId TFrmWorkSortData{u"TFrmWorkSortData", "TFrmWorkSortData"};
inline constexpr FormId TFrmWorkSortDataEdit{u"TFrmWorkSortDataEdit", "TFrmWorkSortDataEdit"};
// As the last of the 308 constants this is kAll[307]. The array size is written by hand and guards
// the list in both directions: an extra entry without raising it gives too many initializers, and
// raising it without an entry fails because FormId has no default constructor to fill the gap. A
// constant that is added here but not to kAll still compiles, as does an entry listed twice in
// place of another, so compare both lists after an edit.
inline constexpr FormId TFrmYearStat{u"TFrmYearStat", "TFrmYearStat"};
// clang-format on

// Every constant above, in the same order.
inline constexpr std::array<FormId, 308> kAll{
    // clang-format off
    TFrmAboutPrice,
    TFrmAccountData,
    TFrmBackupExit,
    TFrmBankCond,
    TFrmBankDlt,
    TFrmBaseChart,
    TFrmBillCheck,
    TFrmBillChgPrice,
    TFrmBillComb,
    TFrmBillFirstStock,
    TFrmBillGoodsBom,
    TFrmBillIn,
    TFrmBillInT,
    TFrmBillInbj,
    TFrmBillInpiao,
    TFrmBillMatIn,
    TFrmBillMatOut,
    TFrmBillMix,
    TFrmBillMove,
    TFrmBillOtherIn,
    TFrmBillOtherOut,
    TFrmBillOut,
    TFrmBillOutBj,
    TFrmBillOutT,
    TFrmBillOutpiao,
    TFrmBillProdCheck,
    TFrmBillProdFare,
    TFrmBillProdIn,
    TFrmBillProdTask,
    TFrmBillProject,
    TFrmBriefSetData,
    TFrmBuyBackGoods,
    TFrmBuyBackSupplier,
    TFrmChangeBatch,
    TFrmChangePassword,
    TFrmChangePrice,
    TFrmChangeSingle,
    TFrmCheckGoods,
    TFrmChgPrice,
    TFrmClearData,
    TFrmClientAcct,
    TFrmClientAcctCond,
    TFrmClientData,
    TFrmClientDetail,
    TFrmClientGsPrice,
    TFrmClientGsPriceData,
    TFrmClientMemo,
    TFrmClientPiao,
    TFrmClientPiaoDlt,
    TFrmClientSort,
    TFrmCombCondDlt,
    TFrmCombGoods,
    TFrmDayStat,
    TFrmDepartmentData,
    TFrmFareCondDlt,
    TFrmFareCondDlt1,
    TFrmFareData,
    TFrmFareDept,
    TFrmFareDlt,
    TFrmFareDw,
    TFrmFareOpr,
    TFrmFareZong,
    TFrmFindAccount,
    TFrmFindBrief,
    TFrmFindCliSup,
    TFrmFindClient,
    TFrmFindDepartment,
    TFrmFindFare,
    TFrmFindGoods,
    TFrmFindGoodsA,
    TFrmFindGoodsC,
    TFrmFindInBill,
    TFrmFindInPiaoBill,
    TFrmFindMat,
    TFrmFindMatBill,
    TFrmFindMbgrade,
    TFrmFindOperationer,
    TFrmFindOtherType,
    TFrmFindOutBill,
    TFrmFindOutPiaoBill,
    TFrmFindStorage,
    TFrmFindSupplier,
    TFrmFindWorkGoods,
    TFrmFindWorkProc,
    TFrmFindWorkSort,
    TFrmFirstFixMat,
    TFrmFirstStock,
    TFrmFirstStockEdit,
    TFrmFixConddlt,
    TFrmFixMat,
    TFrmFixMatData,
    TFrmFixMatdlt,
    TFrmFundGet,
    TFrmFundPay,
    TFrmGet,
    TFrmGetAge,
    TFrmGetClientDlt,
    TFrmGetCondDlt,
    TFrmGetCondDlt1,
    TFrmGetDlt,
    TFrmGetNot,
    TFrmGetProc,
    TFrmGoodsBom,
    TFrmGoodsBomData3,
    TFrmGoodsBomRe,
    TFrmGoodsData,
    TFrmGoodsSort,
    TFrmGoodsStatChart,
    TFrmINBack,
    TFrmINBj,
    TFrmINDept,
    TFrmINGoods,
    TFrmINGoodsDlt,
    TFrmINOperationer,
    TFrmINOperationerDlt,
    TFrmINOrder,
    TFrmINOrderNot,
    TFrmINSupplier,
    TFrmINSupplierDlt,
    TFrmInBillCondDlt,
    TFrmInComeCondDlt,
    TFrmInComeCondDlt1,
    TFrmInComeDlt,
    TFrmInCondDlt,
    TFrmInCondDlt1,
    TFrmInOrderCond,
    TFrmInOrderCond1,
    TFrmInPiaoCond,
    TFrmInPiaoDlt,
    TFrmInPiaoDltCond,
    TFrmInputCostPrice,
    TFrmLog,
    TFrmMRPAlert,
    TFrmMRPCalcRule,
    TFrmMRPInOrderPrice,
    TFrmMainAlert,
    TFrmMainIDE,
    TFrmMarCondOutDlt,
    TFrmMarOutTask,
    TFrmMarProj,
    TFrmMarProjCond,
    TFrmMarProjDlt,
    TFrmMarTaskCond,
    TFrmMarTaskProgCond,
    TFrmMatInGoods,
    TFrmMatOutDept,
    TFrmMatOutDeptZ,
    TFrmMatOutGoods,
    TFrmMatOutGoodsZ,
    TFrmMbData,
    TFrmMbGradeData,
    TFrmMbPresent,
    TFrmMbUpgrade,
    TFrmMixCond1,
    TFrmMonAcctStat,
    TFrmMonAcctStat1,
    TFrmMonGainDlt,
    TFrmMonGainStat,
    TFrmMonGainStat1,
    TFrmMonSaleStat,
    TFrmMonStat,
    TFrmMonthStat,
    TFrmMonthStatRe,
    TFrmMoveCondDlt,
    TFrmMoveCondDlt1,
    TFrmMoveGoods,
    TFrmOperationerData,
    TFrmOrderIn,
    TFrmOrderOut,
    TFrmOtherAccount,
    TFrmOtherBank,
    TFrmOtherBankDlt,
    TFrmOtherFare,
    TFrmOtherInCome,
    TFrmOtherInCondDlt,
    TFrmOtherInGoods,
    TFrmOtherMatIn,
    TFrmOtherMatOut,
    TFrmOtherMatZj,
    TFrmOtherOutCome,
    TFrmOtherOutCondDlt,
    TFrmOtherOutGoods,
    TFrmOtherTypeData,
    TFrmOutBack,
    TFrmOutBj,
    TFrmOutClient,
    TFrmOutClientDlt,
    TFrmOutClientGain,
    TFrmOutClientList,
    TFrmOutComeDlt,
    TFrmOutCondDlt,
    TFrmOutCondDlt1,
    TFrmOutCondOper,
    TFrmOutDept,
    TFrmOutGain,
    TFrmOutGainCond,
    TFrmOutGainDlt,
    TFrmOutGoods,
    TFrmOutGoodsDlt,
    TFrmOutGoodsList,
    TFrmOutMRPCond,
    TFrmOutOperationer,
    TFrmOutOperationerDlt,
    TFrmOutOperationerList,
    TFrmOutOperationersa,
    TFrmOutOrder,
    TFrmOutOrderCond,
    TFrmOutOrderCond1,
    TFrmOutOrderNot,
    TFrmOutPiaoCond,
    TFrmOutPiaoDlt,
    TFrmOutPiaoDltCond,
    TFrmOutUnsale,
    TFrmOutUnsaleCond,
    TFrmParameter,
    TFrmPay,
    TFrmPayAge,
    TFrmPayCondDlt,
    TFrmPayCondDlt1,
    TFrmPayDlt,
    TFrmPayModeData,
    TFrmPayNot,
    TFrmPayProc,
    TFrmPaySupplierDlt,
    TFrmPriceType,
    TFrmPrintGoods,
    TFrmPrintSalaTable,
    TFrmProdCheckCond,
    TFrmProdCheckGoods,
    TFrmProdCheckGoodsZ,
    TFrmProdFare,
    TFrmProdFareZ,
    TFrmProdInCond,
    TFrmProdInCond1,
    TFrmProjDlt,
    TFrmProjTotal,
    TFrmProjectCond1,
    TFrmQryAccountEdit,
    TFrmQryBill,
    TFrmQryFundBill,
    TFrmQryMbData,
    TFrmRightSet,
    TFrmRightSetEdit,
    TFrmSalaBasicData,
    TFrmSalaBasicDataEdit,
    TFrmSalaPiece,
    TFrmSalaPieceCond,
    TFrmSalaPieceEdit,
    TFrmSalaTable,
    TFrmSalaTableDlt,
    TFrmSalaTableEdit,
    TFrmSaleBackClient,
    TFrmSaleBackGoods,
    TFrmSelectClientBill,
    TFrmSelectInOrder,
    TFrmSelectMatOutBill,
    TFrmSelectMixBill,
    TFrmSelectOutOrder,
    TFrmSelectOutOrdermrp,
    TFrmSelectProdCheckBill,
    TFrmSelectProjBill,
    TFrmSelectProjGoodsBill,
    TFrmSelectProjmrp,
    TFrmSelectSupplierBill,
    TFrmSelectTableId,
    TFrmSelectTaskBill,
    TFrmSetSalaStru,
    TFrmShowStock,
    TFrmStartAcct,
    TFrmStock,
    TFrmStockAdd,
    TFrmStockCang,
    TFrmStockCheckCond,
    TFrmStockCond,
    TFrmStockCondDlt,
    TFrmStockCondDlt1,
    TFrmStockDlt,
    TFrmStockFirstCond,
    TFrmStockFirstCond1,
    TFrmStockOrder,
    TFrmStockTotal,
    TFrmStockZong,
    TFrmStockfb,
    TFrmStockfbCond,
    TFrmStorageData,
    TFrmSupplierAcct,
    TFrmSupplierData,
    TFrmSupplierDetail,
    TFrmSupplierGsPrice,
    TFrmSupplierGsPriceData,
    TFrmSupplierMemo,
    TFrmSupplierPiao,
    TFrmSupplierPiaoDlt,
    TFrmSupplierSort,
    TFrmTaskProg,
    TFrmTaskStock,
    TFrmUpData,
    TFrmUseradd,
    TFrmWorkGoodsData,
    TFrmWorkGoodsDataEdit,
    TFrmWorkPrice,
    TFrmWorkPriceCond,
    TFrmWorkPriceEdit,
    TFrmWorkProcData,
    TFrmWorkProcDataEdit,
    TFrmWorkSortData,
    TFrmWorkSortDataEdit,
    TFrmYearStat,
    // clang-format on
};

}  // namespace erp::forms
