#pragma once
// Drives each modal window that opens with the next scripted step; a window
// with no step left is closed as if cancelled.
#include "widgets/MessageBoxes.h"

#include <QDialog>
#include <deque>
#include <functional>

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
