/*
 * Makes picture answers in memory and a signed-in organization whose fake server can give them.
 * The helpers feed one another: a plain image is filled, encoded to bytes and wrapped in a
 * response, which a test registers on the server of SignedIn before it starts a load.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QSize>

#include <memory>

#include "core/views/media_images.h"
#include "fake_chat_server.h"
#include "view_harness.h"

// Pictures served over loopback to an organization signed in as after its sign-in.
namespace images_world {

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // A failed write ends the process, so a caller is never handed a partial picture.
    if (!writer.write(image))
        qFatal("cannot write a %s image: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

inline QImage filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

inline FakeResponse picture(const QByteArray& bytes, const QByteArray& type = "image/png") {
    FakeResponse response;
    response.body = bytes;
    response.contentType = type;
    return response;
}

inline FakeResponse png(QSize size = QSize(40, 20)) {
    return picture(encoded(filled(size, QColor(0x3f, 0x6e, 0xb5)), "PNG"));
}

// An organization with stored credentials, current as after its sign-in.
struct SignedIn {
    ViewHarness harness;
    OrganizationEntity organization;
    // Not owned: set in the constructor, once the organization exists to look it up by.
    FakeChatServer* server = nullptr;

    SignedIn() {
        organization = harness.addSignedInOrganization(QStringLiteral("Acme"));
        server = &harness.serverOf(organization);
    }
    std::shared_ptr<MediaImages> images() { return harness.app().mediaImages(); }
};

}  // namespace images_world
