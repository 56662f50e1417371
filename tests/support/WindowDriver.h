#pragma once
// Driving windows in tests: finding a control by its objectName, and running
// each modal window that opens with the next scripted step.
#include "widgets/MessageBoxes.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

template <class T>
T *child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A window with no step left is closed as if cancelled.
struct ModalScript {
    std::deque<std::function<int(QDialog *)>> steps;
    ModalScript()
    {
        Modal::setRunner([this](QDialog *d) {
            if (steps.empty())
                return int(QDialog::Rejected);
            auto step = steps.front();
            steps.pop_front();
            return step(d);
        });
    }
    ~ModalScript() { Modal::setRunner(nullptr); }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;
};
