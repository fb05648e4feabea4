// Leaks a block on purpose after bringing up the widget stack (fonts
// included), so that a test can check that the leak checker, with the
// suppressions the test command uses, still reports a leak made by this
// program's own code in a process that also runs the system libraries
// whose leaks are suppressed.
#include <QApplication>
#include <QLabel>

#include <cstdlib>

// Written through a volatile pointer, so the compiler keeps the allocation.
void* volatile leakCanaryBlock = nullptr;

// Not inlined, so that the report names it.
[[gnu::noinline]] void leakOnPurpose()
{
    leakCanaryBlock = std::malloc(4096);
    leakCanaryBlock = nullptr;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Leak canary"));
    label.show();
    label.grab();
    leakOnPurpose();
    return 0;
}
