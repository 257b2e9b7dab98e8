#pragma once
#include "manager/ui/MainWindow.h"
#include "support/TestDatabases.h"

#include <memory>

using namespace Qt::StringLiterals;

// A fresh library and a shown main window on it, without login and without a
// player to talk to; made anew for every test function (init/cleanup).
struct MainWindowFixture {
    std::unique_ptr<TestLibrary> lib;
    std::unique_ptr<TForm_Auto> window;

    void open()
    {
        lib = std::make_unique<TestLibrary>();
        window = std::make_unique<TForm_Auto>(ManagerContext{lib->folder(), u"tunekeep-test-none"_s, false});
        window->show();
    }

    void close()
    {
        window.reset();
        lib.reset();
    }
};
