// keyindex: one window for building an in-memory index of composite binary keys.
#include "toolkit/application.h"
#include "ui/form1.h"
#include "ui/trace_messages.h"

int main(int argc, char* argv[]) {
  toolkit::TApplication application(argc, argv);
  keyindex::ShowTracesInMessageBoxes();

  keyindex::TForm1 form1;
  form1.show();
  return application.exec();
}
