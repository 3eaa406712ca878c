// The main() of every window test: the program's application object, on which an exception that
// reaches QApplication::notify fails the test that was running.
#pragma once

#include "toolkit/Toolkit.h"

#include <QtTest>

#include <cstdio>

namespace vizo::test {

// Every handler catches at its own edge, so notify() must never see an exception: one that gets
// there went through Qt's frames.
inline int g_escapes = 0;

inline void failOnEscape(const QString &what)
{
    ++g_escapes;
    const QByteArray message
        = "An exception went through Qt's frames into QApplication::notify: " + what.toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

// Also fails the program for an escape outside any test function.
inline int resultWithEscapes(int failures)
{
    if (g_escapes == 0)
        return failures;
    std::fprintf(stderr, "%d exception(s) reached QApplication::notify\n", g_escapes);
    return failures > 0 ? failures : 1;
}

} // namespace vizo::test

// QTEST_MAIN with vizo::Application in place of QApplication.
#define VIZO_UI_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        vizo::Application app(argc, argv);                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        vizo::Application::setEscapeHandler(&vizo::test::failOnEscape);                            \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return vizo::test::resultWithEscapes(QTest::qExec(&tc, argc, argv));                       \
    }
