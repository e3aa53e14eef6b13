#include "app/client_main.h"

#include "config/brand_config.h"
#include "config/env_config.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int runClient(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(BrandConfig::appName());
    EnvConfig::init();

    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    window.setWindowTitle(BrandConfig::appName());
    auto *layout = new QVBoxLayout(&window);
    auto *title = new QLabel(BrandConfig::appName(), &window);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(28);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("Environment: %1").arg(EnvConfig::environmentName()), &window);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
