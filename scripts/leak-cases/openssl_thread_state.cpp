// OpenSSL's state of a thread (its error queue, its random generators) that ends after OpenSSL's
// exit cleanup ran, as a Qt network thread still ending at exit does: the leak report must leave
// it out.
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <pthread.h>
#include <semaphore.h>

static sem_t used;
static sem_t cleanedUp;

static void* work(void*)
{
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    ERR_raise(ERR_LIB_EVP, ERR_R_MALLOC_FAILURE);
    sem_post(&used);
    sem_wait(&cleanedUp);
    return nullptr;
}

int main()
{
    sem_init(&used, 0, 0);
    sem_init(&cleanedUp, 0, 0);
    pthread_t thread;
    pthread_create(&thread, nullptr, work, nullptr);
    sem_wait(&used);
    OPENSSL_cleanup();
    sem_post(&cleanedUp);
    pthread_join(thread, nullptr);
    return 0;
}
