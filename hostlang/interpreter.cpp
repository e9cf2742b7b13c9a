// The interpreter's public face (see interpreter.h): each call goes to the
// Runtime.
#include "interpreter.h"

#include "runtime.h"

namespace hostlang
{

// Passes each call on unchanged to the Runtime that is created here and lives as long as this
// object. Errors raised there reach the caller as they are, since nothing is caught on the way.
Interpreter::Interpreter(InterpreterOptions options) : runtime_(std::make_unique<Runtime>(std::move(options)))
{
}

// Defined here and not in the header because unique_ptr needs the complete Runtime type to delete
// it.
Interpreter::~Interpreter() = default;

void Interpreter::RunFile(const std::string &path, const std::vector<std::string> &args)
{
    runtime_->RunFile(path, args);
}

void Interpreter::RunLine(const std::string &line)
{
    runtime_->RunLine(line);
}

void Interpreter::Wait(double ms)
{
    runtime_->Wait(ms);
}

void Interpreter::UserKey(const std::string &label)
{
    runtime_->UserKey(label);
}

void Interpreter::SetPointer(int row, int column)
{
    runtime_->SetPointer(row, column);
}

void Interpreter::UserClick(int row, int column)
{
    runtime_->UserClick(row, column);
}

void Interpreter::EndOutput()
{
    runtime_->EndOutput();
}

void Interpreter::Shutdown()
{
    runtime_->Shutdown();
}

double Interpreter::ClockMs() const
{
    return runtime_->ClockMs();
}

HttpTransfers *Interpreter::Transfers() const
{
    return runtime_->Transfers();
}

} // namespace hostlang
