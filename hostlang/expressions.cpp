// Expressions as they run (see runtime.h): values computed, arguments
// evaluated, assignments (x = x + text appended in place), and macros
// expanded.
#include <cctype>

#include "cast.h"
#include "dates.h"
#include "host.h"
#include "operators.h"
#include "parser.h"
#include "runtime.h"
#include "words.h"

namespace hostlang
{

Value Runtime::Eval(const Expr &e)
{
    CheckStack();
    switch (e.kind) {
    case ExprKind::Const: return e.constant;
    case ExprKind::Name: return ReadName(e.name);
    case ExprKind::Call: return CallExpr(e);
    case ExprKind::Index: {
        const VarRef var = ArrayNamed(e.name);
        return Element(*var, e.args);
    }
    case ExprKind::Member: return GetMember(EvalObject(*e.object), e.name);
    case ExprKind::MemberCall: return CallMember(EvalObject(*e.object), e.name, e.args, e.brackets);
    case ExprKind::WithBase: return Value::Obj(EvalObject(e));
    case ExprKind::Negate: return Negate(Eval(*e.args[0]));
    case ExprKind::Not: return Not(Eval(*e.args[0]));
    case ExprKind::Binary: {
        const Value a = Eval(*e.args[0]);
        const Value b = Eval(*e.args[1]);
        Value sum = Binary(e.op, a, b, settings_);
        if (sum.IsText() && sum.text().size() > options_.stringLimit)
            Raise(err::StringTooLong);
        return sum;
    }
    case ExprKind::And: {
        const Value a = Eval(*e.args[0]);
        if (a.IsBool() && !a.boolean())
            return a;
        return And(a, Eval(*e.args[1]));
    }
    case ExprKind::Or: {
        const Value a = Eval(*e.args[0]);
        if (a.IsBool() && a.boolean())
            return a;
        return Or(a, Eval(*e.args[1]));
    }
    case ExprKind::Ref: return ReadName(e.name);
    case ExprKind::Skip: return Value();
    case ExprKind::Macro: return Eval(*Expanded(e));
    case ExprKind::DateLiteral: return DateLiteral(e.name);
    case ExprKind::Cast: {
        const Value v = Eval(*e.args[0]);
        return Cast(v, e.args.size() > 1 ? EvalText(*e.args[1]) : e.name, settings_);
    }
    }
    return Value();
}

bool Runtime::Condition(const Expr &e)
{
    return IsTrue(Eval(e));
}

double Runtime::EvalNumber(const Expr &e)
{
    const Value v = Eval(e);
    if (!v.IsNum())
        Raise(err::DataTypeMismatch);
    return v.num();
}

std::string Runtime::EvalText(const Expr &e)
{
    const Value v = Eval(e);
    if (!v.IsText())
        Raise(err::DataTypeMismatch);
    return v.text();
}

ObjectRef Runtime::EvalObject(const Expr &e)
{
    if (e.kind == ExprKind::WithBase) {
        if (Top().with.empty())
            Raise(err::Syntax);
        return Top().with.back();
    }
    const Value v = Eval(e);
    if (!v.IsObj() || v.obj() == nullptr) {
        Raise(err::NotAnObject, e.kind == ExprKind::Name || e.kind == ExprKind::Member ? e.name : "");
    }
    return v.obj();
}

std::vector<Runtime::Arg> Runtime::EvalArgs(const std::vector<ExprPtr> &args, bool byReferenceNames)
{
    std::vector<Arg> out;
    out.reserve(args.size());
    for (const ExprPtr &a : args) {
        Arg arg;
        if (a->kind == ExprKind::Skip) {
            arg.skipped = true;
        } else if (a->kind == ExprKind::Ref || (byReferenceNames && a->kind == ExprKind::Name)) {
            arg.ref = FindVar(a->name);
            if (arg.ref == nullptr)
                Raise(err::VariableNotFound, a->name);
            if (arg.ref->array == nullptr)
                arg.value = arg.ref->value;
            else
                arg.value = arg.ref->array->items.empty() ? Value() : arg.ref->array->items[0];
        } else {
            arg.value = Eval(*a);
        }
        out.push_back(std::move(arg));
    }
    return out;
}

std::vector<Value> Runtime::ArgValues(const std::vector<ExprPtr> &args)
{
    std::vector<Value> out;
    out.reserve(args.size());
    for (const ExprPtr &a : args)
        out.push_back(a->kind == ExprKind::Skip ? Value() : Eval(*a));
    return out;
}

std::vector<double> Runtime::Subscripts(const std::vector<ExprPtr> &args)
{
    std::vector<double> subs;
    for (const ExprPtr &a : args) {
        if (a->kind == ExprKind::Skip)
            Raise(err::InvalidSubscript);
        subs.push_back(EvalNumber(*a));
    }
    return subs;
}

VarRef Runtime::ArrayNamed(const std::string &name)
{
    VarRef var = FindVar(name);
    if (var == nullptr)
        Raise(err::VariableNotFound, name);
    if (var->array == nullptr)
        Raise(err::NotAnArray, name);
    return var;
}

Value Runtime::Element(Var &var, const std::vector<ExprPtr> &args)
{
    const std::vector<double> subs = Subscripts(args);
    return var.array->items[var.array->Element(subs)];
}

Value Runtime::CheckedText(Value v) const
{
    if (v.IsText() && v.text().size() > options_.stringLimit)
        Raise(err::StringTooLong);
    return v;
}

void Runtime::AssignVar(Var &var, Value value)
{
    if (value.IsText() && value.text().size() > options_.stringLimit)
        Raise(err::StringTooLong);
    if (var.array != nullptr) {
        // The bare name of an array sets every element.
        for (Value &item : var.array->items)
            item = value;
        return;
    }
    var.value = std::move(value);
}

void Runtime::Assign(const Expr &target, Value value)
{
    switch (target.kind) {
    case ExprKind::Name: {
        if (target.name[0] == '_' && target.name == "_CLIPTEXT" && FindVar(target.name) == nullptr) {
            if (!value.IsText())
                Raise(err::DataTypeMismatch);
            host_->SetClipboard(value.text());
            return;
        }
        AssignVar(*VarForAssign(target.name), std::move(value));
        return;
    }
    case ExprKind::Call:
    case ExprKind::Index: {
        const VarRef var = ArrayNamed(target.name);
        const std::vector<double> subs = Subscripts(target.args);
        CheckedText(value);
        var->array->items[var->array->Element(subs)] = std::move(value);
        return;
    }
    case ExprKind::Member: SetMember(EvalObject(*target.object), target.name, std::move(value)); return;
    case ExprKind::MemberCall: {
        ObjectRef o = EvalObject(*target.object);
        Property *p = o->Find(target.name);
        if (p == nullptr || !IsVisible(*o, *p))
            Raise(err::PropertyNotFound, target.name);
        if (p->cell->array == nullptr)
            Raise(err::NotAnArray, target.name);
        const std::vector<double> subs = Subscripts(target.args);
        CheckedText(value);
        p->cell->array->items[p->cell->array->Element(subs)] = std::move(value);
        return;
    }
    default: Raise(err::Syntax);
    }
}

namespace
{

// Whether `operand` names the same variable or property as `target`, so
// that reading it twice gives the same cell: x and x, o.p and o.p, .p and .p.
bool SameTarget(const Expr &target, const Expr &operand)
{
    if (target.kind != operand.kind || target.name != operand.name)
        return false;
    if (target.kind == ExprKind::Name)
        return true;
    if (target.kind != ExprKind::Member)
        return false;
    const Expr &a = *target.object;
    const Expr &b = *operand.object;
    return a.kind == b.kind &&
           (a.kind == ExprKind::WithBase || (a.kind == ExprKind::Name && a.name == b.name));
}

} // namespace

void Runtime::AssignStatement(const Expr &target, const Expr &value)
{
    if (value.kind != ExprKind::Binary || value.op != BinaryOp::Add || !SameTarget(target, *value.args[0])) {
        Assign(target, Eval(value));
        return;
    }
    // x = x + text: the text is appended in place when x holds the only
    // reference to its characters, so that a text built up in a loop takes
    // linear time. The operands are evaluated as for any sum, first to last.
    // A variable x is looked up once for the read and the assignment when
    // the right operand cannot change it (a constant or a variable).
    const Expr &right = *value.args[1];
    VarRef cell;
    if (target.kind == ExprKind::Name && (right.kind == ExprKind::Const || right.kind == ExprKind::Name))
        cell = FindVar(target.name);
    Value a = cell != nullptr && cell->array == nullptr ? cell->value : Eval(*value.args[0]);
    const Value b = Eval(right);
    // Whether the cell still holds the very text read as the left operand
    // (the right one may have changed it): then appending to it is the sum.
    auto appended = [&](Var &into) {
        if (!a.IsText() || !b.IsText() || into.array != nullptr || !into.value.SharesText(a))
            return false;
        const std::size_t length = a.text().size() + b.text().size();
        if (length > kMaxStringLength || length > options_.stringLimit)
            Raise(err::StringTooLong);
        a = Value();
        into.value.AppendText(b.text());
        return true;
    };
    if (target.kind == ExprKind::Name) {
        // The variable found is the one Assign would set.
        if (cell == nullptr)
            cell = FindVar(target.name);
        if (cell != nullptr && cell->array == nullptr) {
            if (!appended(*cell))
                AssignVar(*cell, CheckedText(Binary(BinaryOp::Add, a, b, settings_)));
            return;
        }
    } else if (a.IsText() && b.IsText()) {
        const ObjectRef o = EvalObject(*target.object);
        if (Property *p = o->Find(target.name); p != nullptr && IsVisible(*o, *p)) {
            cell = p->cell;
            if (appended(*cell))
                return;
        }
    }
    Assign(target, CheckedText(Binary(BinaryOp::Add, a, b, settings_)));
}

std::string Runtime::Expand(const std::string &line)
{
    std::string out;
    char quote = 0; // the closing delimiter of the string the text is in
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (quote == 0 && c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
            out += line.substr(i);
            break;
        }
        if (c != '&' || i + 1 >= line.size() ||
            !(std::isalpha(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '_')) {
            if (quote != 0 && c == quote)
                quote = 0;
            else if (quote == 0 && (c == '"' || c == '\''))
                quote = c;
            else if (quote == 0 && c == '[' &&
                     !(i > 0 && (std::isalnum(static_cast<unsigned char>(line[i - 1])) ||
                                 line[i - 1] == '_' || line[i - 1] == ')' || line[i - 1] == ']')))
                quote = ']';
            out += line[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
            ++j;
        const std::string name = Upper(line.substr(i + 1, j - i - 1));
        VarRef var = FindVar(name);
        // A name that is no variable stays as written inside a string;
        // outside one the line cannot be read without it.
        if (var == nullptr && quote == 0)
            Raise(err::VariableNotFound, name);
        if (var == nullptr || var->array != nullptr || !var->value.IsText()) {
            out += line.substr(i, j - i);
            i = j;
            continue;
        }
        out += var->value.text();
        if (j < line.size() && line[j] == '.')
            ++j; // the period ends the name and is consumed
        i = j;
    }
    return out;
}

ExprPtr Runtime::Expanded(const Expr &e)
{
    if (e.kind != ExprKind::Macro)
        return nullptr;
    return ParseExpression(Expand(e.name));
}

// A date literal that is not read until it runs: a non-strict one (SET
// DATE's order) or a strict one naming no date.
Value Runtime::DateLiteral(const std::string &text) const
{
    bool invalid = false;
    if (std::optional<Value> strict = StrictDateLiteral(text, &invalid)) {
        if (settings_.strictDate >= 1)
            Raise(2034); // "Date/DateTime evaluated to an invalid value."
        return *strict;  // the empty date or datetime
    }
    if (settings_.strictDate >= 1)
        Raise(2032); // "Ambiguous Date/DateTime constant."
    return ReadDate(text, settings_, text.find(':') != std::string::npos);
}

} // namespace hostlang
