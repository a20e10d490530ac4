// The wait cursor while a step that can take a while runs: a load, a
// recoding pass or a save of a large text. The usual cursor is back when the
// step ends, also by a failure, before the error box shows.
#pragma once

#include <QGuiApplication>

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
