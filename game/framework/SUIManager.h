// Counter behind the touch priorities of stacked popups: every popup that enters the scene
// takes the next step, and a screen change starts the count again.
#pragma once

class SUIManager {
public:
    static SUIManager* getInstance();
    virtual ~SUIManager() = default;

    virtual int getSUIView_index();
    virtual void setSUIView_index(int index);

private:
    SUIManager() = default;

    int SUIView_index = 0;
};
