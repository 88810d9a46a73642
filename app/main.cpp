#include "app/OscilloscopeForm.h"
#include "platform/Program.h"

int main(int argc, char** argv)
{
    platform::Application application { argc, argv };
    OscilloscopeForm form;
    form.show();
    return application.exec();
}
