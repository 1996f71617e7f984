#include "platform/tls_channel.h"

#include "platform/win32/last_error.h"
#include "platform/win32/server_certificate.h"
#include "platform/win32/shared_tls.h"
#include "platform/win32/sspi_handles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform {

namespace {

using win32::PackageBuffer;
using win32::UniqueSecurityContext;

constexpr DWORD kProtocols = win32::kClientProtocols;
constexpr ULONG kContextRequirements = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                       ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                       ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION;
// Room for several records, so that one receive usually brings more than one.
constexpr std::size_t kReceiveBufferSize = std::size_t{256} * 1024;
// A handshake flight that does not fit in this is not one we want to take.
constexpr std::size_t kLargestHandshakeBuffer = std::size_t{4} * 1024 * 1024;

[[noreturn]] void ThrowTlsError(const std::string& what, SECURITY_STATUS status) {
    const auto code = static_cast<std::uint32_t>(status);
    throw TlsError(what + ": " + win32::DescribeError(code), code);
}

SecBuffer EmptyBuffer() {
    return SecBuffer{0, SECBUFFER_EMPTY, nullptr};
}

class TlsConnection : public TcpConnection {
public:
    TlsConnection(std::unique_ptr<TcpConnection> transport, const std::string& host)
        : transport_(std::move(transport)), host_(host),
          credentials_(win32::SharedClientCredentials(host)), received_(kReceiveBufferSize) {
        Handshake();
        AcceptSession();
    }

    void SendAll(std::string_view bytes) override {
        while (!bytes.empty()) {
            const std::size_t count = std::min<std::size_t>(bytes.size(), sizes_.cbMaximumMessage);
            outgoing_.resize(sizes_.cbHeader + count + sizes_.cbTrailer);
            char* const message = outgoing_.data();
            std::memcpy(message + sizes_.cbHeader, bytes.data(), count);
            std::array<SecBuffer, 4> buffers = {
                {{sizes_.cbHeader, SECBUFFER_STREAM_HEADER, message},
                 {static_cast<ULONG>(count), SECBUFFER_DATA, message + sizes_.cbHeader},
                 {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, message + sizes_.cbHeader + count},
                 EmptyBuffer()}};
            SecBufferDesc description{SECBUFFER_VERSION, 4, buffers.data()};
            const SECURITY_STATUS status = EncryptMessage(context_.Get(), 0, &description, 0);
            if (status != SEC_E_OK) {
                ThrowTlsError("Cannot encrypt for " + host_, status);
            }
            transport_->SendAll(std::string_view(
                message, buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer));
            bytes.remove_prefix(count);
        }
    }

    std::size_t Receive(char* buffer, std::size_t capacity) override {
        while (plainBegin_ == plainEnd_) {
            if (ended_) {
                return 0;
            }
            if (!DecryptNextRecord() && !ReceiveMore()) {
                EndOrThrowCut();
            }
        }
        const std::size_t count = std::min(capacity, plainEnd_ - plainBegin_);
        std::memcpy(buffer, received_.data() + plainBegin_, count);
        plainBegin_ += count;
        return count;
    }

private:
    // Runs the handshake until the session is established; a session that is already
    // established starts from the handshake message at the front of the encrypted bytes.
    void Handshake() {
        SECURITY_STATUS status = context_.Valid() ? HandshakeStep() : FirstHandshakeStep();
        while (status == SEC_I_CONTINUE_NEEDED || status == SEC_E_INCOMPLETE_MESSAGE ||
               status == SEC_I_INCOMPLETE_CREDENTIALS) {
            if (status == SEC_I_INCOMPLETE_CREDENTIALS) {
                status = GoOnWithoutClientCertificate();
                continue;
            }
            if ((status == SEC_E_INCOMPLETE_MESSAGE || EncryptedSize() == 0) &&
                !ReceiveHandshakeBytes()) {
                throw TlsError("Connection to " + host_ + " closed during the TLS handshake",
                               static_cast<std::uint32_t>(SEC_E_INCOMPLETE_MESSAGE));
            }
            status = HandshakeStep();
        }
        if (status != SEC_E_OK) {
            ThrowTlsError("TLS handshake with " + host_ + " failed", status);
        }
    }

    // The server asks for a client certificate, and the program has none: it goes on without
    // one, which a server that only asks allows. The provider has left the server's message
    // unread for the second call; a second request for credentials ends the handshake.
    SECURITY_STATUS GoOnWithoutClientCertificate() {
        if ((requirements_ & ISC_REQ_USE_SUPPLIED_CREDS) != 0) {
            ThrowTlsError("TLS handshake with " + host_ + " failed", SEC_I_INCOMPLETE_CREDENTIALS);
        }
        requirements_ |= ISC_REQ_USE_SUPPLIED_CREDS;
        return HandshakeStep();
    }

    // What the handshake must end with: a protocol from TLS 1.2 on, and the server's certificate
    // passing every check for the host asked for. Checked once for the connection, as nothing that
    // the server may send later changes the certificate (FollowHandshakeMessage).
    void AcceptSession() {
        tls13_ = (RequireCurrentProtocol() & SP_PROT_TLS1_3_CLIENT) != 0;
        win32::VerifyServerCertificate(context_, host_);
        Query(SECPKG_ATTR_STREAM_SIZES, sizes_);
    }

    template <class Attribute> void Query(ULONG attribute, Attribute& value) {
        const SECURITY_STATUS status = QueryContextAttributesA(context_.Get(), attribute, &value);
        if (status != SEC_E_OK) {
            ThrowTlsError("Cannot use the TLS session with " + host_, status);
        }
    }

    // Not every provider leaves out the protocols that the credentials exclude. Returns the
    // protocol of the session.
    DWORD RequireCurrentProtocol() {
        SecPkgContext_ConnectionInfo connection{};
        Query(SECPKG_ATTR_CONNECTION_INFO, connection);
        if ((connection.dwProtocol & kProtocols) == 0) {
            throw TlsError("TLS handshake with " + host_ +
                               " failed: the server offers no protocol from TLS 1.2 on",
                           static_cast<std::uint32_t>(SEC_E_UNSUPPORTED_FUNCTION));
        }
        return connection.dwProtocol;
    }

    SECURITY_STATUS FirstHandshakeStep() { return CallInitialize(nullptr, nullptr); }

    SECURITY_STATUS HandshakeStep() {
        std::array<SecBuffer, 2> input = {{{static_cast<ULONG>(EncryptedSize()), SECBUFFER_TOKEN,
                                            received_.data() + encryptedBegin_},
                                           EmptyBuffer()}};
        SecBufferDesc inputDescription{SECBUFFER_VERSION, 2, input.data()};
        const SECURITY_STATUS status = CallInitialize(context_.Get(), &inputDescription);
        if (status != SEC_E_INCOMPLETE_MESSAGE && status != SEC_I_INCOMPLETE_CREDENTIALS) {
            KeepUnread(input[1]);
        }
        return status;
    }

    // One call of InitializeSecurityContext; the token it makes goes to the server at once.
    SECURITY_STATUS CallInitialize(CtxtHandle* context, SecBufferDesc* input) {
        std::array<SecBuffer, 1> output = {{{0, SECBUFFER_TOKEN, nullptr}}};
        SecBufferDesc outputDescription{SECBUFFER_VERSION, 1, output.data()};
        ULONG attributes = 0;
        const SECURITY_STATUS status = InitializeSecurityContextA(
            credentials_, context, host_.data(), requirements_, 0, 0, input, 0, context_.Get(),
            &outputDescription, &attributes, nullptr);
        PackageBuffer token;
        token.Adopt(output[0].pvBuffer);
        if ((status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED) && output[0].cbBuffer > 0 &&
            output[0].pvBuffer != nullptr) {
            transport_->SendAll(
                std::string_view(static_cast<const char*>(output[0].pvBuffer), output[0].cbBuffer));
        }
        return status;
    }

    // Decrypts the record at the front of the encrypted bytes; false when it has not fully
    // arrived yet.
    bool DecryptNextRecord() {
        if (EncryptedSize() == 0) {
            return false;
        }
        std::array<SecBuffer, 4> buffers = {{{static_cast<ULONG>(EncryptedSize()), SECBUFFER_DATA,
                                              received_.data() + encryptedBegin_},
                                             EmptyBuffer(),
                                             EmptyBuffer(),
                                             EmptyBuffer()}};
        SecBufferDesc description{SECBUFFER_VERSION, 4, buffers.data()};
        const SECURITY_STATUS status = DecryptMessage(context_.Get(), &description, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) {
            return false;
        }
        if (status == SEC_I_CONTEXT_EXPIRED) {
            ended_ = true;
            return true;
        }
        if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
            ThrowTlsError("Cannot decrypt what " + host_ + " sent", status);
        }
        SecBuffer unread = EmptyBuffer();
        for (const SecBuffer& piece : buffers) {
            if (piece.BufferType == SECBUFFER_DATA) {
                plainBegin_ =
                    static_cast<std::size_t>(static_cast<char*>(piece.pvBuffer) - received_.data());
                plainEnd_ = plainBegin_ + piece.cbBuffer;
            } else if (piece.BufferType == SECBUFFER_EXTRA) {
                unread = piece;
            }
        }
        KeepUnread(unread);
        emptyRecordLast_ = status == SEC_E_OK && plainBegin_ == plainEnd_;
        if (status == SEC_I_RENEGOTIATE) {
            FollowHandshakeMessage();
        }
        return true;
    }

    // The server sent a handshake message after the handshake. Under TLS 1.3 that is a session
    // ticket or a key update, which the provider wants back through the handshake call and which
    // leaves the session's certificate, protocol and record sizes as they were accepted: it is
    // handed over and nothing more, so that a server that sends tickets or updates its keys in
    // the middle of a body costs no second check of the certificate and its revocation. Under
    // TLS 1.2 it is a request for a new handshake, the one way for the server to present another
    // certificate in the middle of a body; the program has no use for one and refuses it before
    // the provider answers, which also spares it a provider that cannot go through with one
    // (Wine's waits for bytes that the server only sends after our answer).
    void FollowHandshakeMessage() {
        if (!tls13_) {
            throw TlsError(host_ +
                               " asked for a new TLS handshake in the middle of the connection, "
                               "which is refused",
                           static_cast<std::uint32_t>(SEC_I_RENEGOTIATE));
        }
        Handshake();
    }

    // After a call that consumed the encrypted bytes up to extra, which is SECBUFFER_EXTRA when
    // some at the end were not used.
    void KeepUnread(const SecBuffer& extra) {
        encryptedBegin_ =
            extra.BufferType == SECBUFFER_EXTRA ? encryptedEnd_ - extra.cbBuffer : encryptedEnd_;
    }

    [[nodiscard]] std::size_t EncryptedSize() const noexcept {
        return encryptedEnd_ - encryptedBegin_;
    }

    // The connection has ended. Only the server's TLS close ends a stream: an attacker can cut a
    // connection anywhere, also in the middle of a record, and a body that runs to the end of
    // the connection would then be taken whole. Wine's provider reports the TLS close as a record
    // without data rather than as the end of the context; a server has no other reason to send
    // an empty record last, and no one else can make one.
    void EndOrThrowCut() {
        if (emptyRecordLast_ && EncryptedSize() == 0) {
            ended_ = true;
            return;
        }
        throw TcpError(
            "Connection to " + host_ + " was cut: it ended " +
                (EncryptedSize() > 0 ? "in the middle of a TLS record" : "without the TLS close"),
            static_cast<std::uint32_t>(SEC_E_INCOMPLETE_MESSAGE));
    }

    // Receives more encrypted bytes behind those not yet used; false when the connection ended.
    // A server that gives up on the handshake may close with our hello unread, which reaches us as
    // a reset rather than an orderly close; either way the handshake was cut off.
    bool ReceiveHandshakeBytes() {
        try {
            return ReceiveMore();
        } catch (const TlsError&) {
            throw;
        } catch (const TcpError& error) {
            throw TlsError("Connection to " + host_ +
                               " closed during the TLS handshake: " + error.Message(),
                           error.Code());
        }
    }

    bool ReceiveMore() {
        if (plainBegin_ == plainEnd_ && encryptedBegin_ > 0) {
            std::memmove(received_.data(), received_.data() + encryptedBegin_, EncryptedSize());
            encryptedEnd_ -= encryptedBegin_;
            encryptedBegin_ = 0;
            plainBegin_ = plainEnd_ = 0;
        }
        if (encryptedEnd_ == received_.size()) {
            if (received_.size() >= kLargestHandshakeBuffer) {
                throw TlsError(host_ + " sent a TLS message that is too large", 0);
            }
            received_.resize(received_.size() * 2);
        }
        const std::size_t count =
            transport_->Receive(received_.data() + encryptedEnd_, received_.size() - encryptedEnd_);
        encryptedEnd_ += count;
        return count > 0;
    }

    std::unique_ptr<TcpConnection> transport_;
    std::string host_;
    CredHandle* credentials_;
    ULONG requirements_ = kContextRequirements;
    UniqueSecurityContext context_;
    SecPkgContext_StreamSizes sizes_{};
    // Bytes as they came from the server: decrypted in place, so the decrypted bytes not yet
    // handed out and the encrypted bytes not yet decrypted both lie in here.
    std::vector<char> received_;
    std::size_t plainBegin_ = 0;
    std::size_t plainEnd_ = 0;
    std::size_t encryptedBegin_ = 0;
    std::size_t encryptedEnd_ = 0;
    std::vector<char> outgoing_;
    bool tls13_ = false;
    bool ended_ = false;
    bool emptyRecordLast_ = false; // the last record decrypted held no data
};

} // namespace

std::unique_ptr<TcpConnection> StartTls(std::unique_ptr<TcpConnection> transport,
                                        const std::string& host) {
    return std::make_unique<TlsConnection>(std::move(transport), host);
}

} // namespace platform
