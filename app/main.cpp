#include "app/OscilloscopeForm.h"
#include "platform/system/Application.h"

int main()
{
    platform::Application application;
    OscilloscopeForm form;
    form.show();
    return application.exec();
}
