// A board for the desktop tool bar's tests: it records what the tool bar asks of it and answers
// its questions with a set answer.
#pragma once

#include "platform/msgbox.h"
#include "whiteboard/widgets/desktop_bar_link.h"

#include <QFile>
#include <QImage>

#include <functional>
#include <vector>

struct FakeBoard : TDesktopBarLink {
    uint32_t colour = 0x0000FF;
    int widthChanges = 0, captures = 0, backs = 0;
    int answer = vx::IDYES;
    std::vector<QString> asked;
    QString inserted;
    bool insertedExisted = false;
    QSize insertedSize;
    uintptr_t handle = 0;
    std::function<void()> onAsk; // runs while a question is open

    uint32_t BoardPenColor() const override { return colour; }
    void SetBoardPenColor(uint32_t V) override { colour = V; }
    void BoardPenWidthChanged() override { ++widthChanges; }
    void CaptureDesktop(bool, TDesktopDrawing&) override { ++captures; }
    void InsertCapturedPicture(const QString& F) override {
        inserted = F;
        insertedExisted = QFile::exists(F);
        insertedSize = QImage(F).size();
    }
    void BackToBoard() override { ++backs; }
    int BoardMessage(const QString& Msg, int, int) override {
        asked.push_back(Msg);
        if (onAsk) onAsk();
        return answer;
    }
    uintptr_t BoardHandle() const override { return handle; }
};
