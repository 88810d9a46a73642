#include "app/OscilloscopeForm.h"
#include "platform/system/Application.h"

int main()
{
    platform::Application application;
    // Without its window the program has nothing to do; the error has been reported.
    const auto form = OscilloscopeForm::open();
    if (!form)
        return 1;
    return application.exec();
}
