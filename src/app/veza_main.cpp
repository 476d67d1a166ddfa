#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("VEZA V:1.19c"));
    label.show();
    return app.exec();
}
