// A cipher context of our own code that is never freed: the leak report must name it.
#include <openssl/evp.h>

int main()
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    context = nullptr;
    return context ? 1 : 0;
}
